# Loopback harness adapter for our client through the FTP session object
# (ftp::nvo_ftp), one operation a process: bench/client/ftpw-bench. Sourced
# by the harness's peers.sh from its clients/ folder (bench/client/run.sh
# links it there); FTPW_BENCH_BIN is the built ftpw-bench.
# Passive mode is EPSV (PASV where refused), active is EPRT/PORT on the
# control connection's address, as the session object does with the
# Passive setting on or off. Transfers are binary (TYPE I).
FTPW_BENCH_WINDOW=""   # ftpw-window.sh sets it after sourcing this file

client_version() { echo "ftpw-bench (${FTPW_BENCH_WINDOW:+window, }$FTPW_BENCH_BIN)"; }
client_available() { [[ -x ${FTPW_BENCH_BIN:-} ]]; }

client_cmd() { # OP MODE -> CMD
  local session=("$FTPW_BENCH_BIN" --"$2" --user "$FTP_USER:$FTP_PASS")
  local base=("${session[@]}")
  [[ -n $FTPW_BENCH_WINDOW ]] && base+=(--window --state "$OUT")
  local url=ftp://$FTP_HOST:$FTP_PORT
  case $1 in
    get)     CMD=("${base[@]}" get "$url/big.bin" "$OUT/big.bin") ;;
    getnull) CMD=("${session[@]}" get "$url/big.bin" /dev/null) ;;
    put)     CMD=("${base[@]}" put "$PUT_SRC" "$url/upload/big.bin") ;;
    list)    CMD=("${base[@]}" list "$url/many/" "$OUT/list.txt") ;;
    small)   CMD=("${base[@]}" get-many "$url/s64k/" "$OUT/s64k" "${SMALL_NAMES[@]}") ;;
    *) return 1 ;;
  esac
}
