#!/usr/bin/env bash
# The counter's sales in the program's real window, timed from the key that
# completes each sale to the success dialog painted (tamvoria_counter_window_bench,
# see bench/README.md), on a virtual X server of its own, quiet or with a busy
# loop on every core.
#
# Usage: bench/counter_window.sh BUILD_DIR [quiet|busy] [sales] [items a sale] [pause ms]
#   TAMVORIA_SHOP_FILE: the set (the large one for the figures; without it the small set)
#   TAMVORIA_SCRATCH_DIR: where the program's home and its copy of the set go
# Needs Xvfb and xdotool (scripts/install-deps.sh installs both).
set -euo pipefail

BUILD_DIR=${1:-build}
MODE=${2:-quiet}
SALES=${3:-60}
ITEMS=${4:-3}
PAUSE_MS=${5:-1500}
BENCH="$BUILD_DIR/bench/tamvoria_counter_window_bench"

busy=()
stop_busy() {
  for pid in "${busy[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
}
trap stop_busy EXIT

if [ "$MODE" = busy ]; then
  # One busy process a core, started early enough for the load average (a
  # minute's) to show them by the first sale.
  for _ in $(seq "$(nproc)"); do
    sh -c 'while :; do :; done' &
    busy+=("$!")
  done
fi
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $MODE, $(date -u +%FT%TZ)"
xvfb-run -a -s "-screen 0 1440x900x24 -nolisten tcp" "$BENCH" "$SALES" "$ITEMS" "$PAUSE_MS"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
