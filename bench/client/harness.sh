# Sourced by bench/client/run.sh and bench/transfer/run.sh: builds ftpw-bench
# and prepares a copy of the loopback harness with our adapters in it.
#   BUILD_DIR (default build-bench), BUILD_TYPE (default RelWithDebInfo),
#   HARNESS_SRC (default ../shared/tools/bench), BENCH_HOME (default $BUILD_DIR/harness)
# Sets: repo, BENCH_HOME; exports FTPW_BENCH_BIN.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD_DIR:-$repo/build-bench}
[[ $build == /* ]] || build=$repo/$build
src=${HARNESS_SRC:-$repo/../shared/tools/bench}
[[ -d $src ]] || src=/work/shared/tools/bench
BENCH_HOME=${BENCH_HOME:-$build/harness}

cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" -DFTPW_BENCH=ON >/dev/null
cmake --build "$build" --target ftpw-bench -j"$(nproc)" >/dev/null

if [[ ! -x $BENCH_HOME/peers.sh ]]; then
  mkdir -p "$BENCH_HOME"
  cp -r "$src/." "$BENCH_HOME/"
  # Two copies of the harness at once would share its scratch folder in
  # /dev/shm and its PAM service name: this copy gets names of its own.
  tag=$(basename "$(dirname "$BENCH_HOME")")-$(basename "$BENCH_HOME")
  sed -i "s|SCRATCH=/dev/shm/ftpbench;|SCRATCH=/dev/shm/ftpbench-$tag;|" "$BENCH_HOME/peers.sh"
  sed -i "s|^PAM_SERVICE=ftpbench-vsftpd\$|PAM_SERVICE=ftpbench-vsftpd-$tag|" "$BENCH_HOME/servers.sh"
fi
ln -sf "$repo/bench/client/ftpw.sh" "$BENCH_HOME/clients/ftpw.sh"
ln -sf "$repo/bench/client/ftpw-window.sh" "$BENCH_HOME/clients/ftpw-window.sh"
export FTPW_BENCH_BIN=$build/bench/client/ftpw-bench
