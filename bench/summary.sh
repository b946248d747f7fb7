#!/usr/bin/env bash
# A study's summary page beside its table: `vesk42 --summary` and `vesk42 --table` over the same
# folder of saved results (100,000 by default, one in ten set aside), their times and their peak
# memory, and the summary's memory over a tenth of the files. The summary keeps sums of a fixed
# size, the records set aside (24 bytes each) and, to count a record read twice once, each
# record's fingerprint with its file's number (16 bytes), besides the folder's listing (the names'
# bytes and an offset each); never a record, nor a name a record. Run it at 100000 and 1000000.
# Prints the figures and exits with status 1 if the summary takes more than 1.2 times the
# table's time.
# Usage: bench/summary.sh BUILD_DIR [FILES]    (needs hyperfine and GNU time; Debian: apt-get
# install hyperfine time)
set -euo pipefail
program=$(realpath "$1")/vesk42
count=${2:-100000}
bench=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

"$bench/make_study.sh" "$program" "$count" files set-aside
"$bench/make_study.sh" "$program" $((count / 10)) tenth set-aside
echo "== $count result files, $(du -sh files | cut -f1)"
hyperfine --warmup 1 --runs 5 --export-json times.json \
  --command-name table "$program --table files >/dev/null" \
  --command-name summary "$program --summary files >/dev/null"
peak() { # KiB
  /usr/bin/time -f %M "$program" "$@" 2>&1 >/dev/null | tail -n 1
}
table_kib=$(peak --table files)
summary_kib=$(peak --summary files)
tenth_kib=$(peak --summary tenth)
python3 - times.json "$table_kib" "$summary_kib" "$tenth_kib" "$count" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
table_kib, summary_kib, tenth_kib, count = map(int, sys.argv[2:6])
ratio = r["summary"] / r["table"]
print(f"summary {r['summary']:.3f} s, table {r['table']:.3f} s: ratio {ratio:.2f} "
      f"(goal: at most 1.2)")
print(f"peak memory: table {table_kib} KiB, summary {summary_kib} KiB over {count} files, "
      f"{tenth_kib} KiB over {count // 10}")
sys.exit(0 if ratio <= 1.2 else 1)
PY
