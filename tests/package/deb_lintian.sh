#!/bin/sh
# Builds the .deb and has lintian check it: no error, no warning.
# Usage: deb_lintian.sh CPACK BUILD_DIR LINTIAN
set -eu
cpack=$1
build=$2
lintian=$3
. "$(dirname "$0")/../support/pack.sh"
pack DEB
"$lintian" --fail-on error,warning --display-level '>=warning' \
  "$work"/out/vesk42_*.deb
echo "lintian: no error, no warning"
