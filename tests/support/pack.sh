# Sourced by the package tests: makes a scratch folder, $work, removed when the test ends, and
# `pack GENERATOR` packs the build in $build with $cpack into $work/out.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pack() {
  "$cpack" --config "$build/CPackConfig.cmake" -G "$1" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
}
