#!/bin/sh
# Builds the Windows .zip and checks that it holds vesk42.exe, the README for Windows users (with
# Windows line ends, and none of the Debian build lines of the project's README.md) and the
# licence, in the folder the README names.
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
grep -q '/README\.txt$' "$work/contents"
grep -q '/LICENSE$' "$work/contents"
test "$(wc -l <"$work/contents")" -eq 3
(cd "$work" && "$cmake" -E tar xf "$zip")
unpacked=$(dirname "$(ls "$work"/vesk42-*-win64/vesk42.exe)")
awk '!/\r$/ { bare = 1 } END { exit bare }' "$unpacked/README.txt" ||
  { echo "README.txt in the .zip: a line without CR LF"; exit 1; }
tr -d '\r' <"$unpacked/README.txt" | cmp - "$source/packaging/windows/README.txt"
if grep -q 'apt-get' "$unpacked/README.txt"; then
  echo "README.txt in the .zip holds Debian's build lines"
  exit 1
fi
# The folder the README tells Windows users the zip unpacks to is the one it does.
folder=$(basename "$unpacked")
grep -q "C:\\\\Tools\\\\$folder\\\\vesk42.exe" "$unpacked/README.txt" ||
  { echo "README.txt does not name the folder $folder"; exit 1; }
echo "the .zip holds vesk42.exe in $folder, README.txt for Windows with CR LF line ends, and LICENSE"
