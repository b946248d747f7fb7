#!/usr/bin/env bash
# Tabulating a study: `vesk42 --table` over 100,000 saved results against reading the same files
# with cat into /dev/null, the floor of any tool that reads them all. Prints both times and their
# ratio, and exits with status 1 if the ratio is above the goal of 1.5.
# Usage: bench/table.sh BUILD_DIR [FILES]    (needs hyperfine; Debian: apt-get install hyperfine)
set -euo pipefail
program=$(realpath "$1")/vesk42
count=${2:-100000}
bench=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$bench/make_study.sh" "$program" "$count" files
cd files
echo "== $count result files, $(du -sh . | cut -f1)"
hyperfine --warmup 1 --runs 5 --export-json ../times.json \
  --command-name cat "cat -- * >/dev/null" \
  --command-name table "$program --table -- * >/dev/null"
python3 - ../times.json <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
ratio = r["table"] / r["cat"]
print(f"table {r['table']:.3f} s, cat {r['cat']:.3f} s: ratio {ratio:.2f} (goal: at most 1.5)")
sys.exit(0 if ratio <= 1.5 else 1)
PY
