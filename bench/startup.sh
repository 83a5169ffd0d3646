#!/usr/bin/env bash
# Start-up of the game until its main window is on the screen, and its resident memory two seconds
# later, side by side with KShisen (KDE's Shisen-Sho, a tile-matching game of the same kind) on an X
# server of their own (Xvfb). The two start alternately, RUNS times each, after one unmeasured start each
# so that both find their files in the page cache; every figure is printed, then the medians and the
# ratio. The game runs from a copy of build/app/; KShisen with a home folder of its own and a session
# bus started here (it will not start without one).
#
#   bench/startup.sh [RUNS]        (default 9; build the project first)
#
# KShisen is installed when missing, by scripts/install-deps --yardsticks.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-9}
[ -x build/app/badgerlink ] || { echo "build the project first (./test or ./run)" >&2; exit 1; }
scripts/install-deps --yardsticks
kshisen=$(command -v kshisen || echo /usr/games/kshisen)
for tool in xev xwininfo Xvfb dbus-daemon "$kshisen"; do
  command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
cleanup() {
  [ -n "${XEV_PID:-}" ] && kill "$XEV_PID" 2>/dev/null
  [ -n "${bus:-}" ] && kill "$bus" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
  true
}
trap cleanup EXIT
cp -r build/app "$work/app"
rm -f "$work/app/UseRecord.txt"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work/runtime
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.05; done
read -r DBUS_SESSION_BUS_ADDRESS bus < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null | paste -sd' ')
export DBUS_SESSION_BUS_ADDRESS

# The window counts once the X server maps it. Rather than polling, which would start a process every few
# milliseconds beside the program and slow its start, xev reports every window mapped on the screen as the
# server maps it; only those are looked at (one xwininfo per window, after the time is taken).
mapped_window() { # $1: the window's title; reads xev's report until such a window is mapped; sets end
  local line window t
  while :; do
    read -r -t 60 line <&"${XEV[0]}" || return 1
    [[ $line == MapNotify* ]] || continue
    read -r -t 5 line <&"${XEV[0]}" || return 1 # "event 0x..., window 0x..., override NO"
    t=$(date +%s%N)
    [[ $line == *"override NO"* ]] || continue
    window=${line#*window }
    window=${window%%,*}
    if xwininfo -id "$window" 2>/dev/null | grep -qF "\"$1\""; then end=$t; return 0; fi
  done
}

start_once() { # $1: title, then the command; prints "milliseconds megabytes"
  local title=$1 pid rss start
  shift
  coproc XEV { stdbuf -oL xev -root -event substructure; }
  sleep 0.3 # xev is listening
  start=$(date +%s%N)
  "$@" >"$work/log" 2>&1 &
  pid=$!
  mapped_window "$title" || { echo "no window \"$title\" from $1:" >&2; cat "$work/log" >&2; exit 1; }
  kill "$XEV_PID" 2>/dev/null; wait "$XEV_PID" 2>/dev/null || true
  sleep 2
  rss=$(awk '/VmRSS/ {print $2}' /proc/$pid/status)
  kill "$pid"; wait "$pid" 2>/dev/null || true
  sleep 0.3
  echo "$(( (end - start) / 1000000 )) $(( rss / 1024 ))"
}

ours() { start_once "嘟嘟獾单词连连看" "$work/app/badgerlink"; }
theirs() { HOME=$work/home start_once "Shisen-Sho" "$kshisen"; }

ours >/dev/null
theirs >/dev/null
our_times=() our_mems=() their_times=() their_mems=()
for i in $(seq "$runs"); do
  read -r t m < <(ours); our_times+=("$t") our_mems+=("$m")
  read -r t m < <(theirs); their_times+=("$t") their_mems+=("$m")
  echo "run $i: game ${our_times[-1]} ms, ${our_mems[-1]} MB; KShisen ${their_times[-1]} ms, ${their_mems[-1]} MB"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }
t_ours=$(median "${our_times[@]}") t_theirs=$(median "${their_times[@]}")
m_ours=$(median "${our_mems[@]}") m_theirs=$(median "${their_mems[@]}")
printf '%-40s %10s %10s %8s\n' "figure (medians of $runs)" "ours" "KShisen" "ratio"
printf '%-40s %10s %10s %8s\n' "start-up to a viewable window, ms" "$t_ours" "$t_theirs" "$(ratio "$t_ours" "$t_theirs")"
printf '%-40s %10s %10s %8s\n' "resident memory 2 s after, MB" "$m_ours" "$m_theirs" "$(ratio "$m_ours" "$m_theirs")"
