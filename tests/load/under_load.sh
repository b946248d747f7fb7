#!/bin/sh
# Runs the whole suite of a test preset again and again while every core is kept busy, to find
# the tests that fail by chance: a deadline that load stretches, a screen read before it is
# drawn. Prints each run's result and the tests that failed, keeps the whole output of each failed
# run (its path is printed), and exits with status 1 if any run failed.
# Usage: tests/load/under_load.sh PRESET RUNS   (PRESET: test or windows, built by its workflow)
# Needs stress-ng (Debian: apt-get install stress-ng).
set -eu
preset=$1
runs=$2
cd "$(dirname "$0")/../.."
log=$(mktemp -d)
stress-ng --cpu "$(nproc)" --quiet &
load=$!
trap 'kill "$load" 2>/dev/null || true; rm -f "$log/run"; rmdir "$log" 2>/dev/null || true' EXIT
failed_runs=0
run=1
while [ "$run" -le "$runs" ]; do
  if ctest --preset "$preset" >"$log/run" 2>&1; then
    echo "run $run of $runs: passed"
  else
    failed_runs=$((failed_runs + 1))
    echo "run $run of $runs: FAILED"
    sed -n '/The following tests FAILED:/,$p' "$log/run"
    cp "$log/run" "$log/failed-run-$run"
    echo "its whole output: $log/failed-run-$run"
  fi
  run=$((run + 1))
done
echo "$failed_runs of $runs runs failed under load ($(nproc) busy cores)"
[ "$failed_runs" -eq 0 ]
