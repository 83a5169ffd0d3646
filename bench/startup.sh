#!/usr/bin/env bash
# Start-up of the game until its main window is on the screen, and its resident memory two seconds
# later, on an X server of its own (Xvfb). Runs the game RUNS times on a copy of build/app/ and prints
# every figure and the median.
#
#   bench/startup.sh [RUNS]        (default 9; build the project first)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
[ -x build/app/badgerlink ] || { echo "build the project first (./test or ./run)" >&2; exit 1; }
command -v xev >/dev/null && command -v xwininfo >/dev/null || { echo "xev or xwininfo is missing (x11-utils)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${XEV_PID:-}" ] && kill "$XEV_PID" 2>/dev/null; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
cp -r build/app "$work/app"
rm -f "$work/app/UseRecord.txt"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display SDL_AUDIODRIVER=dummy
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done

# The window counts once the X server maps it. Rather than polling, which would start a process every few
# milliseconds beside the game and slow its start, xev reports every window mapped on the screen as the
# server maps it; only those are looked at (one xwininfo per window, after the time is taken).
mapped_window() { # reads xev's report until a window of the game's name is mapped; sets end to the time
  local line window t
  while :; do
    read -r -t 60 line <&"${XEV[0]}" || return 1
    [[ $line == MapNotify* ]] || continue
    read -r -t 5 line <&"${XEV[0]}" || return 1 # "event 0x..., window 0x..., override NO"
    t=$(date +%s%N)
    [[ $line == *"override NO"* ]] || continue
    window=${line#*window }
    window=${window%%,*}
    if xwininfo -id "$window" 2>/dev/null | grep -q "嘟嘟獾单词连连看"; then end=$t; return 0; fi
  done
}

times=() mems=()
for i in $(seq "$runs"); do
  coproc XEV { stdbuf -oL xev -root -event substructure; }
  sleep 0.3 # xev is listening
  start=$(date +%s%N)
  "$work/app/badgerlink" >"$work/log" 2>&1 &
  pid=$!
  mapped_window || { echo "the game showed no window:" >&2; cat "$work/log" >&2; exit 1; }
  kill "$XEV_PID" 2>/dev/null; wait "$XEV_PID" 2>/dev/null || true
  sleep 2
  rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  times+=($(( (end - start) / 1000000 )))
  mems+=($(( rss / 1024 )))
  echo "run $i: ${times[-1]} ms to the window, ${mems[-1]} MB resident"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median: $(median "${times[@]}") ms to the window, $(median "${mems[@]}") MB resident"
