#!/bin/sh
# Runs the interview fuzzer for a bounded time with a fixed seed, from the committed corpus. New
# inputs it finds go to a scratch folder; a crash leaves its input in the working directory.
# Usage: run_fuzzer.sh FUZZER CORPUS SECONDS [more libFuzzer options]
set -eu
fuzzer=$1
corpus=$2
seconds=$3
shift 3
found=$(mktemp -d)
trap 'rm -rf "$found"' EXIT
"$fuzzer" -seed=1 -max_total_time="$seconds" -max_len=8192 -timeout=10 -print_final_stats=1 \
  "$@" "$found" "$corpus"
