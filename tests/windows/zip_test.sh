#!/bin/sh
# Builds the Windows .zip and checks that it holds vesk42.exe, the README and the text for
# Windows users (both with Windows line ends) and the licence.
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
grep -q '/RUNNING\.txt$' "$work/contents"
test "$(wc -l <"$work/contents")" -eq 4
(cd "$work" && "$cmake" -E tar xf "$zip")
unpacked=$(dirname "$(ls "$work"/vesk42-*-win64/vesk42.exe)")
for text in README.md RUNNING.txt; do
  awk '!/\r$/ { bare = 1 } END { exit bare }' "$unpacked/$text" ||
    { echo "$text in the .zip: a line without CR LF"; exit 1; }
done
tr -d '\r' <"$unpacked/README.md" | cmp - "$source/README.md"
tr -d '\r' <"$unpacked/RUNNING.txt" | cmp - "$source/packaging/windows/RUNNING.txt"
echo "the .zip holds vesk42.exe, README.md and RUNNING.txt with CR LF line ends, and LICENSE"
