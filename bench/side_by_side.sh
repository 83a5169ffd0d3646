#!/usr/bin/env bash
# Every lean-and-fast figure of the game beside its yardstick, in one run: the word store against the
# sqlite3 tool (import and shuffled copy: time and memory), the tool's start and libraries against
# sqlite3, the idle game against its goals, and the game's start-up and memory against KShisen. Each part
# prints ours, the yardstick and the ratio; see each script for how it measures.
#
#   bench/side_by_side.sh        (build first: ./run or ./test; takes a few minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps --yardsticks
echo "== the word store against sqlite3 =="
bench/bench_store_import.sh
echo
echo "== the tool and the idle game =="
bench/lean_side_by_side.sh
echo
echo "== start-up and memory against KShisen =="
bench/startup.sh
