#!/usr/bin/env bash
# Whole runs of vesk42 against the costs they cannot avoid; prints the figures and whether each
# goal holds (exit status 1 if one does not).
# Usage: bench/whole_run.sh BUILD_DIR    (a build with -DVESK42_BENCH=ON, e.g. the bench preset)
# Needs hyperfine, valgrind and GNU time (Debian: apt-get install hyperfine valgrind time).
set -euo pipefail
build=$(realpath "$1")
program=$build/vesk42
minimal=$build/bench/minimal_cout
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

answers() {
  for _ in $(seq 42); do echo 1; done
  printf '\n\n'
}
make_input() { # MiB
  head -c $(($1 << 20)) /dev/zero | tr '\0' A >"name.$1"
  { cat "name.$1"; printf ' Varnsdottir 13/12/2026\n'; answers; } >"input.$1"
}
# The median: a replaced file of half a gibibyte is freed by the file system at its own pace,
# which now and then doubles one run's system time.
median_of() { # hyperfine JSON, command name
  python3 -c 'import json,sys; r={x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}; print(r[sys.argv[2]]["median"])' "$1" "$2"
}
verdict() { # condition text, python expression
  if python3 -c "import sys; sys.exit(0 if ($2) else 1)"; then echo "  goal met: $1"; else echo "  GOAL MISSED: $1"; missed=1; fi
}
missed=0

{ echo "Ilka Varnsdottir 13/12/2026"; answers; } >ordinary

echo "== An ordinary run: instructions (callgrind)"
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" <ordinary 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
run_ir=$(instructions "$program")
minimal_ir=$(instructions "$minimal")
echo "  vesk42: $run_ir   one line with std::cout: $minimal_ir   ratio: $(python3 -c "print(f'{$run_ir/$minimal_ir:.3f}')")"
verdict "at most 1.1 times the one-line program" "$run_ir <= 1.1 * $minimal_ir"

echo "== A 256 MiB first name against the I/O floor, asked once and asked again"
make_input 256
# Asked again, each name and the date is a line of its own.
{ cat name.256; printf '\nVarnsdottir\n13/12/2026\n'; answers; } >lines.256
floor="cat input.256 >/dev/null; cat name.256 name.256 >copy; sync copy; cat name.256 name.256 >/dev/null"
hyperfine --style basic --warmup 2 --runs 15 --export-json huge.json \
  -n floor "$floor" -n vesk42 "$program <input.256 >/dev/null" \
  -n ask-again "$program --ask-again <lines.256 >/dev/null" | sed 's/^/  /'
floor_s=$(median_of huge.json floor)
for mode in vesk42 ask-again; do
  run_s=$(median_of huge.json "$mode")
  echo "  $mode: floor ${floor_s}s, run ${run_s}s, ratio $(python3 -c "print(f'{$run_s/$floor_s:.2f}')")"
  verdict "$mode: at most 1.3 times the floor" "$run_s <= 1.3 * $floor_s"
done
for mode in "" --ask-again; do
  input=input.256
  [ -n "$mode" ] && input=lines.256
  peak_kib=$(/usr/bin/time -f %M "$program" $mode <"$input" 2>&1 >/dev/null | tail -n 1)
  echo "  ${mode:-asked once}: peak memory $((peak_kib / 1024)) MiB, ratio to the name $(python3 -c "print(f'{$peak_kib/(256*1024):.2f}')")"
  verdict "${mode:-asked once}: peak memory at most 1.1 times the name" "$peak_kib <= 1.1 * 256 * 1024"
done
rm -f copy name.256 lines.256

echo "== Time per MiB of first name, 1 to 256 MiB (in process, interview_bench)"
"$build/bench/interview_bench" --benchmark_filter=BM_LongFirstName --benchmark_min_time=0.5 \
  --benchmark_format=json >sizes.json 2>/dev/null
per_mib=$(python3 - sizes.json <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b["run_type"] == "iteration"]
values = []
for run in runs:
    mib = int(run["name"].split("/")[1])
    ms = run["real_time"] / mib  # real_time is in milliseconds
    values.append(ms)
    print(f"  {mib} MiB: {ms:.3f} ms per MiB", file=sys.stderr)
print(",".join(f"{v:.4f}" for v in values))
PY
)
verdict "flat: the largest time per MiB at most 1.5 times the smallest" \
  "max([$per_mib]) <= 1.5 * min([$per_mib])"

exit "$missed"
