#!/bin/sh
# Builds the .deb, unpacks it into a scratch root and runs the installed program once.
# Usage: deb_test.sh CPACK BUILD_DIR FIXTURES_DIR
set -eu
cpack=$1
build=$2
fixtures=$3
. "$(dirname "$0")/../support/pack.sh"
pack DEB
deb=$(ls "$work"/out/vesk42_*.deb)
dpkg-deb --field "$deb" Package Depends
dpkg -x "$deb" "$work/root"
zcat "$work/root/usr/share/man/man1/vesk42.1.gz" | grep -q '^\.TH VESK42 1'
for doc in README.md copyright changelog.gz; do
  test -f "$work/root/usr/share/doc/vesk42/$doc"
done

mkdir "$work/run"
cd "$work/run"
status=0
"$work/root/usr/bin/vesk42" <"$fixtures/ordinary/input" >stdout || status=$?
test "$status" -eq 0
cmp stdout "$fixtures/ordinary/stdout"
cmp vesk42result.txt "$fixtures/ordinary/vesk42result.txt"
echo "the installed program ran"
