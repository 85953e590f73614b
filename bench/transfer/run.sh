#!/usr/bin/env bash
# Builds the transfer window benchmark in an optimised build and runs it.
#   [BUILD_DIR=build-bench] bench/transfer/run.sh [--entries 20000] [--batch 200] [--dir /path]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${BUILD_DIR:-build-bench}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFTPW_BENCH=ON >/dev/null
cmake --build "$build" --target bench_transfer -j"$(nproc)"
exec "$build/bench/transfer/bench_transfer" "$@"
