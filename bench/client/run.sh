#!/usr/bin/env bash
# Our client beside curl (and lftp when installed) in the loopback harness,
# every figure also timed run for run against curl (BENCH_VS=curl).
#
#   bench/client/run.sh                       the whole table (about 20 minutes)
#   BENCH_SERVERS=vsftpd BENCH_OPS="put small" BENCH_RUNS=5 bench/client/run.sh
#
# It builds ftpw-bench (BUILD_DIR, default build-bench; BUILD_TYPE, default
# RelWithDebInfo), copies the harness from ../shared/tools/bench (HARNESS_SRC)
# to BENCH_HOME (default $BUILD_DIR/harness) once, links the two adapters
# ftpw.sh and ftpw-window.sh into its clients/ and runs its peers.sh with
# BENCH_CLIENTS (default "curl lftp ftpw ftpw-window"). Every BENCH_*
# setting of peers.sh passes through. Needs root (ProFTPD and vsftpd chroot).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
[[ $build == /* ]] || build=$repo/$build
src=${HARNESS_SRC:-$repo/../shared/tools/bench}
[[ -d $src ]] || src=/work/shared/tools/bench
home=${BENCH_HOME:-$build/harness}

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DFTPW_BENCH=ON >/dev/null
cmake --build "$build" --target ftpw-bench -j"$(nproc)" >/dev/null

if [[ ! -x $home/peers.sh ]]; then
  mkdir -p "$home"
  cp -r "$src/." "$home/"
  # Two copies of the harness at once would share its scratch folder in
  # /dev/shm and its PAM service name: this copy gets names of its own.
  tag=$(basename "$(dirname "$home")")-$(basename "$home")
  sed -i "s|SCRATCH=/dev/shm/ftpbench;|SCRATCH=/dev/shm/ftpbench-$tag;|" "$home/peers.sh"
  sed -i "s|^PAM_SERVICE=ftpbench-vsftpd\$|PAM_SERVICE=ftpbench-vsftpd-$tag|" "$home/servers.sh"
fi
ln -sf "$repo/bench/client/ftpw.sh" "$home/clients/ftpw.sh"
ln -sf "$repo/bench/client/ftpw-window.sh" "$home/clients/ftpw-window.sh"

export FTPW_BENCH_BIN=$build/bench/client/ftpw-bench
export BENCH_CLIENTS=${BENCH_CLIENTS:-curl lftp ftpw ftpw-window}
export BENCH_VS=${BENCH_VS-curl}
exec "$home/peers.sh" "$@"
