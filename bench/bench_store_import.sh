#!/usr/bin/env bash
# Import of a 100,000-line word file: badgerlink-lib import against the sqlite3 tool's .import of the
# same rows into a table of the same shape (same columns, widths checked, integer key), each in a fresh
# database. Usage: bench/bench_store_import.sh [BUILD_DIR] (default build).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$build/app/badgerlink-lib
[ -x "$tool" ] || { echo "build first: $tool is missing" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (scripts/install-deps)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
lines=100000

# The same rows twice: an import file (spelling[pronunciation]meaning) and a CSV for sqlite3.
awk -v n=$lines 'BEGIN { for (i = 1; i <= n; i++) printf "word%06d[ˈwɜːd]n. 单词，词；v. 措辞\n", i }' >"$work/words.txt"
awk -v n=$lines 'BEGIN { for (i = 1; i <= n; i++) printf "%d,word%06d,ˈwɜːd,n. 单词，词；v. 措辞\n", i, i }' >"$work/words.csv"

mkdir -p "$work/app/data"
cp "$tool" "$work/app/"
printf '[system]\r\ndata=bench\r\nencrypt=0\r\n' >"$work/app/data/linkconfig.ini"

now() { date +%s.%N; }
best_ours=999999
best_sqlite=999999
for round in 1 2 3; do
  rm -f "$work/app/data/bench.db" "$work/sqlite.db"
  "$work/app/badgerlink-lib" create-db bench >/dev/null
  t0=$(now)
  "$work/app/badgerlink-lib" import "$work/words.txt" "bench $round" 3 --stop-on-error >/dev/null
  t1=$(now)
  sqlite3 "$work/sqlite.db" "CREATE TABLE lib1 (id INTEGER PRIMARY KEY,
    spelling VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(spelling) <= 255),
    pronunciation VARCHAR(200) NOT NULL DEFAULT '' CHECK (length(pronunciation) <= 200),
    meaning VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(meaning) <= 255));"
  t2=$(now)
  sqlite3 "$work/sqlite.db" ".import --csv $work/words.csv lib1"
  t3=$(now)
  best_ours=$(awk -v a="$t0" -v b="$t1" -v best="$best_ours" 'BEGIN { d = b - a; print (d < best ? d : best) }')
  best_sqlite=$(awk -v a="$t2" -v b="$t3" -v best="$best_sqlite" 'BEGIN { d = b - a; print (d < best ? d : best) }')
done
rows=$(sqlite3 "$work/sqlite.db" "SELECT count(*) FROM lib1")
[ "$rows" = "$lines" ] || { echo "sqlite3 imported $rows rows" >&2; exit 1; }

awk -v n=$lines -v ours="$best_ours" -v theirs="$best_sqlite" 'BEGIN {
  printf "badgerlink-lib import : %6.3f s  %8.0f lines/s (best of 3, whole process)\n", ours, n / ours
  printf "sqlite3 .import       : %6.3f s  %8.0f rows/s  (best of 3, whole process)\n", theirs, n / theirs
  printf "our rate / sqlite3 rate: %.2f (goal: at least 0.5)\n", theirs / ours
}'
