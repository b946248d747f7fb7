#!/usr/bin/env bash
# Makes a study for the benchmarks: COUNT saved results in FOLDER, p000000.txt on, each a real
# run's result with a first name of its own; with "set-aside", one in ten ended early or answered
# outside 0 to 3.
# Usage: bench/make_study.sh PROGRAM COUNT FOLDER [set-aside]
set -euo pipefail
program=$1
count=$2
folder=$3
mixed=${4:-}
seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT

answers() {
  for i in $(seq 42); do echo $(((i * $1) % 4)); done
  printf '\n\n'
}
for seed in 1 2 3 5; do
  { echo "Resp$seed Tolvane 13/12/2026"; answers "$seed"; } |
    "$program" -o "$seeds/seed$seed" >/dev/null
done
{ echo "Resp7 Tolvane 13/12/2026"; answers 7 | sed -n '1,20p'; } |
  "$program" -o "$seeds/seed7" >/dev/null 2>&1
{ echo "Resp9 Tolvane 13/12/2026"; answers 9 | sed '3s/.*/12/'; } |
  "$program" -o "$seeds/seed9" >/dev/null 2>&1
mkdir -p "$folder"
python3 - "$seeds" "$count" "$folder" "$mixed" <<'PY'
import sys
seeds_dir, count, folder, mixed = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
order = (1, 2, 3, 5, 1, 2, 3, 5, 7, 9) if mixed == "set-aside" else (1, 2, 3, 5)
seeds = [open(f"{seeds_dir}/seed{s}", "rb").read() for s in order]
for n in range(count):
    text = seeds[n % len(seeds)].replace(b"Resp", b"R%06d" % n, 2)
    open(f"{folder}/p{n:06d}.txt", "wb").write(text)
PY
