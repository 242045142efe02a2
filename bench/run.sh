#!/usr/bin/env bash
# `make bench`: builds (or reuses) each generated set, runs the figures on it,
# compares the trial balance with ledger and hledger, then runs the crash test.
# Usage: bench/run.sh BUILD_DIR. BENCH_SIZES ("small large"; "supermarket" adds
# the year of 300 accounts to the peer comparison), BENCH_SEED (1),
# BENCH_RUNS (3, runs of each engine), BENCH_CRASH_ROUNDS (30) change the run.
set -euo pipefail

BUILD_DIR=${1:-build}
SIZES=${BENCH_SIZES:-small large}
SEED=${BENCH_SEED:-1}
RUNS=${BENCH_RUNS:-3}
ROUNDS=${BENCH_CRASH_ROUNDS:-30}
DATA="$BUILD_DIR/bench-data"
TOOL="$BUILD_DIR/bench/tamvoria_bench"
FIGURES="$BUILD_DIR/bench/tamvoria_shop_bench"
HERE=$(cd "$(dirname "$0")" && pwd)

echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%FT%TZ)"
for size in $SIZES; do
  if [ "$size" = supermarket ]; then
    # The data layer's year of 300 accounts: the trial balance against the
    # peers only (it is no shop: no sales to time). Its kept sums are made once.
    file=$("$TOOL" generate supermarket "$SEED" "$DATA")
    echo
    echo "=== supermarket year: $file ==="
    "$TOOL" upgrade "$file"
    python3 "$HERE/compare_peers.py" --tool "$TOOL" --file "$file" --runs "$RUNS" --company supermarket
    continue
  fi
  file=$("$TOOL" generate "$size" "$SEED" "$DATA")
  echo
  echo "=== $size set: $file ==="
  TAMVORIA_SHOP_FILE="$file" "$FIGURES" --benchmark_counters_tabular=true
  # What one sale writes, table by table and index by index.
  "$TOOL" sale-pages "$file" "$DATA"
  # The posting benchmarks' working copies are each as large as the set.
  rm -f "$DATA"/posting-copy.db* "$DATA"/rollback-copy.db* "$DATA"/bare-floor.db*
  python3 "$HERE/compare_peers.py" --tool "$TOOL" --file "$file" --runs "$RUNS"
done

echo
echo "=== crash test: $ROUNDS kills ==="
"$TOOL" crash "$DATA/crash" "$ROUNDS" "$SEED"
