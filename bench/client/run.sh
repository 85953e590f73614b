#!/usr/bin/env bash
# Our client beside curl (and lftp when installed) in the loopback harness,
# every figure also timed run for run against curl (BENCH_VS=curl).
#
#   bench/client/run.sh                       the whole table (about 20 minutes)
#   BENCH_SERVERS=vsftpd BENCH_OPS="put small" BENCH_RUNS=5 bench/client/run.sh
#
# It builds ftpw-bench, copies the harness from ../shared/tools/bench to
# BENCH_HOME once and links the two adapters ftpw.sh and ftpw-window.sh into
# its clients/ (see harness.sh), and runs its peers.sh with BENCH_CLIENTS
# (default "curl lftp ftpw ftpw-window"). Every BENCH_* setting of peers.sh
# passes through. Needs root (ProFTPD and vsftpd chroot their sessions).
set -euo pipefail
source "$(dirname "$0")/harness.sh"
export BENCH_CLIENTS=${BENCH_CLIENTS:-curl lftp ftpw ftpw-window}
export BENCH_VS=${BENCH_VS-curl}
exec "$BENCH_HOME/peers.sh" "$@"
