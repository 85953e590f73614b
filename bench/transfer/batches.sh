#!/usr/bin/env bash
# The window's batches of 200 files of 64 KiB, down and up, against curl as
# whole processes, interleaved run by run (curl, ours, curl, ours, ...), on
# ProFTPD, vsftpd and pyftpdlib in both modes, with the loopback harness's
# servers and timer (bench/client/harness.sh prepares them). For each server
# and mode it prints the rate ratio ours / curl (curl's time over ours:
# above 1.0 is faster), median and min-max over the runs, of:
#   session  ftpw-bench through the session object (one connection)
#   window   ftpw-bench --window: the combined transfer window opened in a
#            folder whose Ftp.Dat holds the connection (so 连接 checks its
#            digest), 连接, the local pane pointed at the folder, the rows
#            selected, 下载 / 上传 clicked and every question answered
# Each command is checked once (the files on both sides) before it is timed.
#
#   [BENCH_SERVERS="proftpd vsftpd pyftpdlib"] [BENCH_MODES="passive active"]
#   [BENCH_RUNS=7] [BENCH_WARMUP=1] [BENCH_TIMEOUT=300 (a bound on each figure, s)] bench/transfer/batches.sh
# The in-process figures (the pane fill, batches over one connection) are
# bench_transfer's: bench/transfer/run.sh.
set -euo pipefail
source "$(dirname "$0")/../client/harness.sh"
H=$BENCH_HOME
SERVERS=(${BENCH_SERVERS:-proftpd vsftpd pyftpdlib})
MODES=(${BENCH_MODES:-passive active})
RUNS=${BENCH_RUNS:-7}
WARMUP=${BENCH_WARMUP:-1}
RUNAS=${BENCH_FTP_RUNAS:-daemon}
USERPASS=${BENCH_FTP_USER:-tester}:${BENCH_FTP_PASS:-secret}
PY=/usr/bin/python3

"$H/fixtures.sh" >/dev/null
scratch=/dev/shm/ftpw-batches-$$
started=()
cleanup() {
  local s
  for s in "${started[@]}"; do "$H/servers.sh" stop "$s" >/dev/null 2>&1 || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/root/s64k" "$scratch/root/upload" "$scratch/out"
cp -a "$H/data/root/s64k/." "$scratch/root/s64k/"
chmod 755 "$scratch" "$scratch/root"
chown "$RUNAS:" "$scratch/root/upload"
names=()
for f in "$scratch"/root/s64k/*.bin; do names+=("${f##*/}"); done
brace=$(IFS=,; echo "{${names[*]}}")

shjoin() { "$PY" -I -S -c 'import shlex, sys; print(shlex.join(sys.argv[1:]))' "$@"; }
# time_vs CURL_ARGV... -- OURS_ARGV... -> "median min max" of the rate ratio ours / curl
time_vs() {
  local curl=() ours=()
  while [[ $1 != -- ]]; do curl+=("$1"); shift; done
  shift
  ours=("$@")
  "$PY" "$H/lib/timer.py" -n "$RUNS" --warmup "$WARMUP" --timeout "${BENCH_TIMEOUT:-300}" --vs "$(shjoin "${curl[@]}")" -- "${ours[@]}" |
    awk '/^A\/B wall/ {printf "%.2f (%.2f-%.2f)", 1/$4, 1/$5, 1/$3}'
}
check() { # WHAT COMMAND... -> runs it once; stops the run when it fails
  local what=$1
  shift
  "$@" >/dev/null 2>"$scratch/check.log" || { echo "check failed: $what: $(tail -n 3 "$scratch/check.log")" >&2; exit 1; }
}
same() { diff -rq "$1" "$2" >/dev/null || { echo "check failed: $1 differs from $2" >&2; exit 1; }; }

echo "| batch | server | mode | session / curl | window / curl |"
echo "|---|---|---|---|---|"
for server in "${SERVERS[@]}"; do
  "$H/servers.sh" start "$server" "$scratch/root" >/dev/null
  started=("$server")
  port=$(cat "$H/data/run/$server/port")
  url=ftp://127.0.0.1:$port
  for mode in "${MODES[@]}"; do
    curl=(curl -sS --connect-timeout 10 --user "$USERPASS")
    [[ $mode == active ]] && curl+=(--ftp-port 127.0.0.1)
    ours=("$FTPW_BENCH_BIN" --"$mode" --user "$USERPASS")
    out=$scratch/out/$server-$mode
    for who in curl session window; do
      mkdir -p "$scratch/root/upload/$server-$mode-$who" "$out/$who-up"
      chown "$RUNAS:" "$scratch/root/upload/$server-$mode-$who"
    done
    urls=()
    for n in "${names[@]}"; do urls+=("$url/s64k/$n"); done
    down_curl=("${curl[@]}" --create-dirs --output-dir "$out/curl/s64k" --remote-name-all "${urls[@]}")
    down_session=("${ours[@]}" get-many "$url/s64k/" "$out/session/s64k" "${names[@]}")
    down_window=("${ours[@]}" --window --state "$out/window" get-many "$url/s64k/" "$out/window/s64k" "${names[@]}")
    up=$url/upload/$server-$mode
    up_curl=("${curl[@]}" -T "$scratch/root/s64k/$brace" "$up-curl/")
    up_session=("${ours[@]}" put-many "$scratch/root/s64k" "$up-session/" "${names[@]}")
    up_window=("${ours[@]}" --window --state "$out/window-up" put-many "$scratch/root/s64k" "$up-window/" "${names[@]}")
    for who in curl session window; do
      declare -n down=down_$who upcmd=up_$who
      check "$server $mode down $who" "${down[@]}"
      same "$scratch/root/s64k" "$out/$who/s64k"
      check "$server $mode up $who" "${upcmd[@]}"
      same "$scratch/root/s64k" "$scratch/root/upload/$server-$mode-$who"
      unset -n down upcmd
    done
    echo "| down | $server | $mode | $(time_vs "${down_curl[@]}" -- "${down_session[@]}") | $(time_vs "${down_curl[@]}" -- "${down_window[@]}") |"
    echo "| up | $server | $mode | $(time_vs "${up_curl[@]}" -- "${up_session[@]}") | $(time_vs "${up_curl[@]}" -- "${up_window[@]}") |"
  done
  "$H/servers.sh" stop "$server" >/dev/null
  started=()
done
echo
echo "rate ratio ours / curl: curl's wall time over ours, run for run; median (min-max) of $RUNS runs; load $(cut -d' ' -f1-3 /proc/loadavg)"
