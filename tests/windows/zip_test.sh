#!/bin/sh
# Builds the Windows .zip and checks that it holds vesk42.exe, the README (with Windows line ends)
# and the licence.
# Usage: zip_test.sh CPACK CMAKE BUILD_DIR SOURCE_DIR
set -eu
cpack=$1
cmake=$2
build=$3
source=$4
. "$(dirname "$0")/../support/pack.sh"
pack ZIP
zip=$(ls "$work"/out/vesk42-*-win64.zip)
(cd "$work" && "$cmake" -E tar tf "$zip") | sort >"$work/contents"
cat "$work/contents"
grep -q '/vesk42\.exe$' "$work/contents"
grep -q '/README\.md$' "$work/contents"
grep -q '/LICENSE$' "$work/contents"
test "$(wc -l <"$work/contents")" -eq 3
(cd "$work" && "$cmake" -E tar xf "$zip")
readme=$(ls "$work"/vesk42-*-win64/README.md)
awk '!/\r$/ { bare = 1 } END { exit bare }' "$readme" ||
  { echo "README.md in the .zip: a line without CR LF"; exit 1; }
tr -d '\r' <"$readme" | cmp - "$source/README.md"
echo "the .zip holds vesk42.exe, README.md with CR LF line ends, and LICENSE"
