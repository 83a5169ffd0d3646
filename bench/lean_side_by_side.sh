#!/usr/bin/env bash
# How lean the tool and the idle game are, beside a yardstick:
#   - badgerlink-lib's start (`gate lib1 1`, the first toll gate of the first book) against the sqlite3
#     command-line program reading the same ten words, median wall time of RUNS runs each, alternated;
#   - the shared libraries each loads (ldd);
#   - the game waiting in the ready state with the music off, on an X server of its own (Xvfb): wake-ups
#     (context switches of all its threads) per second and CPU time, measured over SECONDS seconds after a
#     3-second settling time, against the goal (10 wake-ups a second, 0.10 % of a core).
#
#   bench/lean_side_by_side.sh [RUNS] [SECONDS]      (defaults 21 and 10; build the project first)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-21}
seconds=${2:-10}
app=build/app
[ -x $app/badgerlink ] && [ -x $app/badgerlink-lib ] || { echo "build the project first (./run or ./test)" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${game:-}" ] && kill "$game" 2>/dev/null; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null; true' EXIT
cp -r $app "$work/app"
rm -f "$work/app/UseRecord.txt"
db="$work/app/data/wordlib.db"

now() { date +%s%N; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1fx", a / b; else print "-" }'; }

# --- the tool's start ---------------------------------------------------------------------------------
ours=() theirs=()
"$work/app/badgerlink-lib" gate lib1 1 >/dev/null || { echo "badgerlink-lib gate failed" >&2; exit 1; }
for _ in $(seq "$runs"); do
  t0=$(now); "$work/app/badgerlink-lib" gate lib1 1 >/dev/null; t1=$(now)
  sqlite3 "$db" "SELECT * FROM lib1 LIMIT 10" >/dev/null; t2=$(now)
  ours+=($(( (t1 - t0) / 10000 ))) theirs+=($(( (t2 - t1) / 10000 )))
done
tool_ms=$(awk -v v="$(median "${ours[@]}")" 'BEGIN { printf "%.2f", v / 100 }')
sqlite_ms=$(awk -v v="$(median "${theirs[@]}")" 'BEGIN { printf "%.2f", v / 100 }')
tool_libs=$(ldd $app/badgerlink-lib | wc -l)
sqlite_libs=$(ldd "$(command -v sqlite3)" | wc -l)

printf '%-44s %12s %12s %8s\n' "figure" "ours" "yardstick" "ratio"
printf '%-44s %12s %12s %8s\n' "tool start, gate (median of $runs, ms)" "$tool_ms" "$sqlite_ms" "$(ratio "$tool_ms" "$sqlite_ms")"
printf '%-44s %12s %12s %8s\n' "tool shared libraries (ldd)" "$tool_libs" "$sqlite_libs" "$(ratio "$tool_libs" "$sqlite_libs")"

# --- the idle game ------------------------------------------------------------------------------------
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is missing: no idle figures" >&2
  exit 0
fi
# The music off, as a player who turned it off left it.
LC_ALL=C sed -i 's/^PlayMp3=.*/PlayMp3=0/' "$work/app/data/linkconfig.ini"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
"$work/app/badgerlink" >"$work/log" 2>&1 &
game=$!
sleep 3
kill -0 "$game" 2>/dev/null || { echo "the game ended:" >&2; cat "$work/log" >&2; exit 1; }
switches() { cat /proc/"$game"/task/*/status 2>/dev/null | awk '/_ctxt_switches/ {s += $2} END {print s}'; }
ticks() { awk '{print $14 + $15}' /proc/"$game"/stat; }
s0=$(switches) c0=$(ticks)
sleep "$seconds"
s1=$(switches) c1=$(ticks)
hz=$(getconf CLK_TCK)
wakeups=$(awk -v a="$s0" -v b="$s1" -v t="$seconds" 'BEGIN { printf "%.1f", (b - a) / t }')
cpu=$(awk -v a="$c0" -v b="$c1" -v t="$seconds" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / t }')
threads=$(ls /proc/"$game"/task | wc -l)
printf '%-44s %12s %12s %8s\n' "idle wake-ups per second ($threads threads)" "$wakeups" "10 (goal)" "$(ratio "$wakeups" 10)"
printf '%-44s %12s %12s %8s\n' "idle CPU, % of a core" "$cpu" "0.10 (goal)" "$(ratio "$cpu" 0.10)"
