#!/usr/bin/env bash
# Builds the FTP client benchmark in an optimised build and runs it.
#   bench/wininet/run.sh [--size-mib 512] [--entries 20000] [--batch 200] [--dir /path]
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DFTPW_BENCH=ON >/dev/null
cmake --build build-bench --target wininet_bench -j"$(nproc)"
exec build-bench/bench/wininet/wininet_bench "$@"
