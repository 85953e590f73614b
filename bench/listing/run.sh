#!/usr/bin/env bash
# Listing speed and memory against curl on ProFTPD, vsftpd and pyftpdlib on
# loopback, in one run (see README.md beside this script).
#
#   BENCH_HARNESS=/your/copy/of/shared/tools/bench bench/listing/run.sh
#
# Settings (environment):
#   BENCH_HARNESS   a writable copy of the shared harness (servers.sh, lib/timer.py)   required
#   LIST_SERVERS    servers                      default: proftpd vsftpd pyftpdlib
#   LIST_MODES      data connection modes        default: active passive
#   LIST_RUNS       counted runs of each 20,000-entry figure (after one warm-up)   default: 7
#   LIST_BIG_RUNS   counted runs of each 1,000,000-entry figure                     default: 3
#   LIST_BIG        1 to list the 1,000,000-entry folder too, 0 to skip it         default: 1
#   LIST_ROOT       the folder the servers serve  default: /dev/shm/ftpbench-listing/root
#   BUILD_DIR       default: build-bench (RelWithDebInfo)
# Writes the figures to bench/listing/results.md (and prints them).
set -euo pipefail
cd "$(dirname "$0")/../.."
REPO=$PWD
HARNESS=${BENCH_HARNESS:?set BENCH_HARNESS to a writable copy of the shared bench harness}
SERVERS=(${LIST_SERVERS:-proftpd vsftpd pyftpdlib})
MODES=(${LIST_MODES:-active passive})
RUNS=${LIST_RUNS:-7}
BIG_RUNS=${LIST_BIG_RUNS:-3}
BIG=${LIST_BIG:-1}
ROOT=${LIST_ROOT:-/dev/shm/ftpbench-listing/root}
BUILD=${BUILD_DIR:-build-bench}
PY=/usr/bin/python3
USER_=${BENCH_FTP_USER:-tester}
PASS_=${BENCH_FTP_PASS:-secret}
OUT=$REPO/bench/listing/results.md
SCRATCH=$(mktemp -d /tmp/bench-listing.XXXXXX)
STARTED=""

cleanup() {
  [[ -n $STARTED ]] && "$HARNESS/servers.sh" stop "$STARTED" >/dev/null 2>&1 || true
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFTPW_BENCH=ON >/dev/null
cmake --build "$BUILD" --target bench_listing_client bench_listing_pane bench_qt_window_listing -j"$(nproc)" >/dev/null
CLIENT=$REPO/$BUILD/bench/listing/bench_listing_client
PANE=$REPO/$BUILD/bench/listing/bench_listing_pane
QTWIN=$REPO/$BUILD/bench/qt/bench_qt_window_listing

# The folders: many/ as the harness makes it (20,000 files, names mixing
# ASCII, blanks and Chinese), m1/ with 1,000,000 empty files named alike.
mkdir -p "$ROOT"
"$PY" -I -S - "$ROOT" <<'EOF'
import os, random, sys
root = sys.argv[1]
def make(folder, n, width):
    folder = os.path.join(root, folder)
    if os.path.isdir(folder) and len(os.listdir(folder)) == n:
        return
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(n)
    patterns = ("report {:0%dd}.txt", "报告 {:0%dd}.txt", "data_{:0%dd}_数据.csv", "plain{:0%dd}.bin",
                "季度 Sales 第{:0%dd}号 final.xlsx")
    for i in range(n):
        name = (patterns[i % len(patterns)] % width).format(i)
        with open(os.path.join(folder, name), "wb") as f:
            if n <= 20000:
                f.write(rng.randbytes(rng.randint(1, 4096)))
make("many", 20000, 5)
if os.environ.get("LIST_BIG", "1") == "1":
    make("m1", 1000000, 7)
EOF
chmod -R a+rX "$(dirname "$ROOT")"

field() { awk -v k="$1" '$0 ~ "^"k {print $(NF-2), $(NF-1), $NF; exit}' "$2"; }

{
  echo "# Listing figures, $(date -u +%FT%TZ)"
  echo
  echo "Machine: $(nproc) cores, load average at start $(cut -d' ' -f1-3 /proc/loadavg); $(curl --version | head -n 1 | cut -d' ' -f1-2)."
  echo "Every figure: median (min-max) of per-run ratios, ours / curl in interleaved runs (A B A B ...),"
  echo "$RUNS runs of 20,000 entries, $BIG_RUNS of 1,000,000, each after one warm-up; whole processes."
  echo
  echo "| server | entries | mode | command | ours s | curl s | ours / curl |"
  echo "|---|---|---|---|---|---|---|"
} >"$SCRATCH/speed.md"
{
  echo
  echo "| server | entries | command | raw listing MB | ours peak MB | ours / raw | curl peak MB |"
  echo "|---|---|---|---|---|---|---|"
} >"$SCRATCH/memory.md"
{
  echo
  echo "| server | pane fill s | session listing s | pane / session | Qt drawn s | headless s | drawn / headless |"
  echo "|---|---|---|---|---|---|---|"
} >"$SCRATCH/window.md"

for server in "${SERVERS[@]}"; do
  "$HARNESS/servers.sh" start "$server" "$ROOT" >/dev/null
  STARTED=$server
  port=$(cat "$HARNESS/data/run/$server/port")
  url=ftp://127.0.0.1:$port
  # The session object lists with MLSD where the server offers it (ProFTPD,
  # pyftpdlib) and LIST elsewhere (vsftpd); the FTP layer lists with LIST on
  # request, so LIST is compared on every server.
  commands=(LIST)
  [[ $server != vsftpd ]] && commands=(MLSD LIST)
  folders=(many)
  [[ $BIG == 1 ]] && folders+=(m1)
  for folder in "${folders[@]}"; do
    entries=20000 runs=$RUNS warmup=1 modes=("${MODES[@]}") folder_commands=("${commands[@]}")
    # A million entries: the session object's own command only, in active
    # mode, without a warm-up (ProFTPD takes a minute a listing).
    [[ $folder == m1 ]] && entries=1000000 runs=$BIG_RUNS warmup=0 modes=(active) folder_commands=("${commands[0]}")
    for mode in "${modes[@]}"; do
      for command in "${folder_commands[@]}"; do
        curl_cmd=(curl -sS --user "$USER_:$PASS_" -o "$SCRATCH/curl.txt")
        ours=("$CLIENT" --out "$SCRATCH/ours.txt")
        [[ $mode == active ]] && curl_cmd+=(--ftp-port 127.0.0.1)
        [[ $mode == passive ]] && ours+=(--passive)
        [[ $command == MLSD ]] && curl_cmd+=(-X MLSD)
        if [[ $command == MLSD || $server == vsftpd ]]; then
          via="session object"
        else
          ours+=(--via wininet --list)
          via="FTP layer"
        fi
        curl_cmd+=("$url/$folder/")
        ours+=(127.0.0.1 "$port" "$USER_" "$PASS_" "/$folder")
        report=$SCRATCH/timer-$server-$folder-$mode-$command.txt
        "$PY" "$HARNESS/lib/timer.py" -n "$runs" --warmup "$warmup" --timeout 3000 \
          --vs "$("$PY" -I -S -c 'import shlex, sys; print(shlex.join(sys.argv[1:]))' "${curl_cmd[@]}")" \
          -- "${ours[@]}" >"$report" 2>&1 || true
        read -r _ a_med _ <<<"$(field 'A wall s' "$report")"
        read -r _ b_med _ <<<"$(field 'B wall s' "$report")"
        read -r r_min r_med r_max <<<"$(field 'A/B wall' "$report")"
        grep -q '^A exit 0' "$report" || echo "note: $server $folder $mode $command: ours failed: $(grep '^A exit' "$report")" >&2
        echo "| $server | $entries | $mode | $command ($via) | $a_med | $b_med | **$r_med** ($r_min-$r_max) |" >>"$SCRATCH/speed.md"
        echo "$server $entries $mode $command: ours/curl $r_med ($r_min-$r_max)" >&2
        if [[ $mode == active ]]; then
          # curl writes the listing with LF line ends (ASCII mode): add the CRs back.
          raw=$(($(stat -c %s "$SCRATCH/curl.txt") + $(wc -l <"$SCRATCH/curl.txt")))
          ours_kib=$(/usr/bin/time -f %M "${ours[@]}" 2>&1 >/dev/null | tail -n 1)
          curl_kib=$(/usr/bin/time -f %M "${curl_cmd[@]}" 2>&1 >/dev/null | tail -n 1)
          awk -v s="$server" -v e="$entries" -v c="$command ($via)" -v r="$raw" -v o="$ours_kib" -v k="$curl_kib" \
            'BEGIN { printf "| %s | %s | %s | %.1f | %.1f | %.2f | %.1f |\n", s, e, c, r / 1e6, o * 1024 / 1e6, o * 1024 / r, k * 1024 / 1e6 }' \
            >>"$SCRATCH/memory.md"
        fi
      done
    done
  done
  pane=$("$PANE" --rounds "$RUNS" 127.0.0.1 "$port" "$USER_" "$PASS_" /many)
  qtwin=$("$QTWIN" --rounds "$RUNS" 127.0.0.1 "$port" "$USER_" "$PASS_" /many 2>/dev/null)
  p_win=$(echo "$pane" | awk '/^window \(pane/ {print $(NF-4)}')
  p_ses=$(echo "$pane" | awk '/^session/ {print $(NF-1)}')
  p_rat=$(echo "$pane" | awk '/^window \/ session/ {print "**" $5 "** (" $4 "-" $6 ")"}')
  q_drawn=$(echo "$qtwin" | awk '/^drawn by/ {print $(NF-4)}')
  q_head=$(echo "$qtwin" | awk '/^headless/ {print $(NF-1)}')
  q_rat=$(echo "$qtwin" | awk '/^drawn \/ headless/ {print "**" $5 "** (" $4 "-" $6 ")"}')
  echo "| $server | $p_win | $p_ses | $p_rat | $q_drawn | $q_head | $q_rat |" >>"$SCRATCH/window.md"
  echo "$server pane/session $p_rat, Qt drawn/headless $q_rat" >&2
  "$HARNESS/servers.sh" stop "$server" >/dev/null
  STARTED=""
done

{
  cat "$SCRATCH/speed.md"
  echo
  echo "Memory: peak resident memory of one whole process, against the listing's own bytes (binary, CR LF kept)."
  cat "$SCRATCH/memory.md"
  echo
  echo "The windows, 20,000 entries, in one process round by round (median, min-max of per-round ratios):"
  echo "the remote pane filled headless against the session object's own listing, and the window drawn by"
  echo "Qt (${QT_QPA_PLATFORM:-offscreen}) against headless."
  cat "$SCRATCH/window.md"
  echo
  echo "Load average at end: $(cut -d' ' -f1-3 /proc/loadavg)."
} >"$OUT"
cat "$OUT"
