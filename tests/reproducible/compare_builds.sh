#!/bin/sh
# Builds one commit twice, from clones in two directories at two different times, and checks
# that the Linux executable, vesk42.exe, the .deb and the .zip come out byte for byte alike. On a
# difference it shows what differs (diffoscope where it is installed, cmp otherwise).
# Usage: compare_builds.sh [COMMIT]   (default: HEAD of the repository this script is in)
set -eu
source_repo=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$source_repo" rev-parse "${1:-HEAD}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Builds the commit in DIR and leaves the four artifacts in DIR/artifacts.
build() {
  dir=$1
  git clone -q "$source_repo" "$dir"
  git -C "$dir" checkout -q "$commit"
  (
    cd "$dir"
    cmake --workflow --preset package >build.log 2>&1
    cmake --workflow --preset package-windows >>build.log 2>&1
  ) || { cat "$dir/build.log"; exit 1; }
  mkdir "$dir/artifacts"
  cp "$dir/build/default/vesk42" "$dir/build/windows-package/vesk42.exe" \
     "$dir"/build/packages/*.deb "$dir"/build/packages/*.zip "$dir/artifacts/"
}

build "$work/first/vesk42"
build "$work/second/somewhere/else"

alike=0
different=0
for first in "$work"/first/vesk42/artifacts/*; do
  name=$(basename "$first")
  second="$work/second/somewhere/else/artifacts/$name"
  if cmp -s "$first" "$second"; then
    echo "alike: $name ($(sha256sum <"$first" | cut -c1-16))"
    alike=$((alike + 1))
  else
    echo "DIFFERENT: $name"
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$first" "$second" | head -200 || true
    else
      cmp "$first" "$second" || true
    fi
    different=$((different + 1))
  fi
done
echo "$alike passed, $different failed"
test "$different" -eq 0
