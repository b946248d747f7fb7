#!/bin/sh
# Builds the Windows .zip and checks that it holds vesk42.exe, the README and the licence.
# Usage: zip_test.sh CPACK CMAKE BUILD_DIR
set -eu
cpack=$1
cmake=$2
build=$3
. "$(dirname "$0")/../support/pack.sh"
pack ZIP
zip=$(ls "$work"/out/vesk42-*-win64.zip)
(cd "$work" && "$cmake" -E tar tf "$zip") | sort >"$work/contents"
cat "$work/contents"
grep -q '/vesk42\.exe$' "$work/contents"
grep -q '/README\.md$' "$work/contents"
grep -q '/LICENSE$' "$work/contents"
test "$(wc -l <"$work/contents")" -eq 3
