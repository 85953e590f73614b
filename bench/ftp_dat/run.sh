#!/usr/bin/env bash
# Builds the Ftp.Dat benchmark in an optimised build and runs it.
#   [BUILD_DIR=build-bench] bench/ftp_dat/run.sh [--entries 250,1000,2000,32766] [--dir /path]
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${BUILD_DIR:-build-bench}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFTPW_BENCH=ON >/dev/null
cmake --build "$build" --target bench_ftp_dat -j"$(nproc)"
exec "$build/bench/ftp_dat/bench_ftp_dat" "$@"
