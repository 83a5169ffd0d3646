#!/usr/bin/env bash
# The word store against the sqlite3 tool, each as a whole process in a fresh database, the best of the runs
# (time) and the largest peak memory (maximum resident set, /usr/bin/time %M):
#   import        badgerlink-lib import of a 1,000,000-line word file against sqlite3's .import of the
#                 same rows into a table of the same shape (same columns, widths checked, integer key);
#   import CSV    badgerlink-lib import of the same words as a spreadsheet's CSV (header row, a phonetic
#                 column in brackets, quoted meanings holding commas), against the import of the lines;
#   shuffled copy badgerlink-lib shuffle of a 100,000-word book against sqlite3 running
#                 INSERT ... SELECT ... ORDER BY random() into a table of the same shape.
# Usage: bench/bench_store_import.sh [BUILD_DIR] (default build). IMPORT_LINES and SHUFFLE_WORDS change
# the sizes, ROUNDS the number of runs (3; more give steadier figures on a busy machine).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tool=$build/app/badgerlink-lib
[ -x "$tool" ] || { echo "build first: $tool is missing" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (scripts/install-deps)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
import_lines=${IMPORT_LINES:-1000000}
shuffle_words=${SHUFFLE_WORDS:-100000}
rounds=${ROUNDS:-3}

# The same rows twice: an import file (spelling[pronunciation]meaning) and a CSV for sqlite3.
words() { awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "word%07d[ˈwɜːd]n. 单词，词；v. 措辞\n", i }'; }
csv() { awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "%d,word%07d,ˈwɜːd,n. 单词，词；v. 措辞\n", i, i }'; }
# The same words as a spreadsheet saves them.
sheet() { awk -v n="$1" 'BEGIN { printf "\xEF\xBB\xBFword,phonetic,meaning\r\n"
  for (i = 1; i <= n; i++) printf "word%07d,[ˈwɜːd],\"n. 单词, 词；v. 措辞\"\r\n", i }'; }
words "$import_lines" >"$work/import.txt"
sheet "$import_lines" >"$work/import-sheet.csv"
csv "$import_lines" >"$work/import.csv"
words "$shuffle_words" >"$work/shuffle.txt"
csv "$shuffle_words" >"$work/shuffle.csv"

mkdir -p "$work/app/data"
cp "$tool" "$work/app/"
ours=$work/app/badgerlink-lib
printf '[system]\r\ndata=bench\r\nencrypt=0\r\n' >"$work/app/data/linkconfig.ini"

columns="(id INTEGER PRIMARY KEY,
    spelling VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(spelling) <= 255),
    pronunciation VARCHAR(200) NOT NULL DEFAULT '' CHECK (length(pronunciation) <= 200),
    meaning VARCHAR(255) NOT NULL DEFAULT '' CHECK (length(meaning) <= 255))"

# Runs the command under /usr/bin/time; prints "seconds kilobytes".
measure() {
  local t0 t1
  t0=$(date +%s.%N)
  /usr/bin/time -o "$work/time" -f '%M' "$@" >/dev/null
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" -v m="$(cat "$work/time")" 'BEGIN { print b - a, m }'
}
# Keeps the best time and the largest memory of the rounds in the named variables.
best_time() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
most_memory() { awk -v a="$1" -v b="$2" 'BEGIN { print (a > b ? a : b) }'; }

it=999999 im=0 st=999999 sm=0   # import: ours, sqlite3
ct=999999 cm=0 qt=999999 qm=0   # shuffled copy: ours, sqlite3
xt=999999 xm=0                  # import of the CSV: ours
ft=999999 fm=0 gt=999999 gm=0   # the floor of each process: starting, opening the database, one query
for round in $(seq $rounds); do
  # Import.
  rm -f "$work/app/data/bench.db" "$work/sqlite.db"
  "$ours" create-db bench >/dev/null
  read -r t m < <(measure "$ours" import "$work/import.txt" "bench $round" 3 --stop-on-error)
  it=$(best_time "$it" "$t"); im=$(most_memory "$im" "$m")
  # In a fresh database of its own too, as the lines were.
  rm -f "$work/app/data/bench.db"
  "$ours" create-db bench >/dev/null
  read -r t m < <(measure "$ours" import "$work/import-sheet.csv" "sheet $round" 3 --stop-on-error)
  xt=$(best_time "$xt" "$t"); xm=$(most_memory "$xm" "$m")
  sqlite3 "$work/sqlite.db" "CREATE TABLE lib1 $columns;"
  read -r t m < <(measure sqlite3 "$work/sqlite.db" ".import --csv $work/import.csv lib1")
  st=$(best_time "$st" "$t"); sm=$(most_memory "$sm" "$m")
  rows=$(sqlite3 "$work/sqlite.db" "SELECT count(*) FROM lib1")
  [ "$rows" = "$import_lines" ] || { echo "sqlite3 imported $rows rows" >&2; exit 1; }

  # Shuffled copy of a book of the same shape in both.
  rm -f "$work/app/data/bench.db" "$work/sqlite.db"
  "$ours" create-db bench >/dev/null
  key=$("$ours" import "$work/shuffle.txt" "shuffle" 3 --stop-on-error)
  read -r t m < <(measure "$ours" shuffle "$key")
  ct=$(best_time "$ct" "$t"); cm=$(most_memory "$cm" "$m")
  sqlite3 "$work/sqlite.db" "CREATE TABLE lib1 $columns;" ".import --csv $work/shuffle.csv lib1"
  read -r t m < <(measure sqlite3 "$work/sqlite.db" "BEGIN; CREATE TABLE randomlib1 $columns;
    INSERT INTO randomlib1 (spelling, pronunciation, meaning)
      SELECT spelling, pronunciation, meaning FROM lib1 ORDER BY random(); COMMIT;")
  qt=$(best_time "$qt" "$t"); qm=$(most_memory "$qm" "$m")
  read -r t m < <(measure "$ours" list)
  ft=$(best_time "$ft" "$t"); fm=$(most_memory "$fm" "$m")
  read -r t m < <(measure sqlite3 "$work/sqlite.db" "SELECT count(*) FROM sqlite_master")
  gt=$(best_time "$gt" "$t"); gm=$(most_memory "$gm" "$m")
  rows=$(sqlite3 "$work/sqlite.db" "SELECT count(*) FROM randomlib1")
  [ "$rows" = "$shuffle_words" ] || { echo "sqlite3 copied $rows rows" >&2; exit 1; }
done

awk -v il="$import_lines" -v sw="$shuffle_words" -v rounds=$rounds \
    -v ft="$ft" -v fm="$fm" -v gt="$gt" -v gm="$gm" -v it="$it" -v im="$im" -v xt="$xt" -v xm="$xm" -v st="$st" -v sm="$sm" -v ct="$ct" -v cm="$cm" -v qt="$qt" -v qm="$qm" 'BEGIN {
  mib = 1024
  printf "%-34s %18s %18s %8s  %s\n", "(best of " rounds ", whole process)", "badgerlink-lib", "sqlite3", "ratio", "goal"
  printf "%-34s %16.2f s %16.2f s %8.2f  %s\n", "import " il " lines, time", it, st, st / it, "rate ours/sqlite3 >= 0.95"
  printf "%-34s %14.1f MiB %14.1f MiB %8.2f  %s\n", "import " il " lines, peak memory", im / mib, sm / mib, im / sm, "<= 3"
  printf "%-34s %16.2f s %18s %8.2f  %s\n", "import " il " CSV rows, time", xt, "(lines: above)", it / xt, "rate CSV/lines >= 0.9"
  printf "%-34s %14.1f MiB %18s %8.2f\n", "import " il " CSV rows, peak memory", xm / mib, "", xm / im
  printf "%-34s %16.3f s %16.3f s %8.2f  %s\n", "shuffled copy " sw " words, time", ct, qt, ct / qt, "<= 1.3"
  printf "%-34s %14.1f MiB %14.1f MiB %8.2f  %s\n", "shuffled copy " sw " words, memory", cm / mib, qm / mib, cm / qm, "<= 2"
  printf "%-34s %16.3f s %16.3f s\n", "floor (list / one query), time", ft, gt
  printf "%-34s %14.1f MiB %14.1f MiB\n", "floor (list / one query), memory", fm / mib, gm / mib
  printf "memory above the floor: import %.1f MiB against %.1f MiB, shuffled copy %.1f MiB against %.1f MiB\n",
         (im - fm) / mib, (sm - gm) / mib, (cm - fm) / mib, (qm - gm) / mib
}'
