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
command -v xwininfo >/dev/null || { echo "xwininfo is missing (x11-utils)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
cp -r build/app "$work/app"
rm -f "$work/app/UseRecord.txt"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display SDL_AUDIODRIVER=dummy
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done

times=() mems=()
for i in $(seq "$runs"); do
  start=$(date +%s%N)
  "$work/app/badgerlink" >"$work/log" 2>&1 &
  pid=$!
  # The window counts once the X server shows it mapped (viewable).
  until xwininfo -name "嘟嘟獾单词连连看" 2>/dev/null | grep -q "IsViewable"; do
    kill -0 "$pid" 2>/dev/null || { echo "the game ended before showing its window:" >&2; cat "$work/log" >&2; exit 1; }
    sleep 0.005
  done
  end=$(date +%s%N)
  sleep 2
  rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  times+=($(( (end - start) / 1000000 )))
  mems+=($(( rss / 1024 )))
  echo "run $i: ${times[-1]} ms to the window, ${mems[-1]} MB resident"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
echo "median: $(median "${times[@]}") ms to the window, $(median "${mems[@]}") MB resident"
