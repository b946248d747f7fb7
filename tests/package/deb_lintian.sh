#!/bin/sh
# Builds the .deb and has lintian check it: no error, no warning.
# Usage: deb_lintian.sh CPACK BUILD_DIR LINTIAN
set -eu
cpack=$1
build=$2
lintian=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
"$lintian" --fail-on error,warning --display-level '>=warning' \
  "$work"/out/vesk42_*.deb
echo "lintian: no error, no warning"
