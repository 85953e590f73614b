#!/usr/bin/env bash
# Builds the host program and opens the transfer window against a demo FTP
# server on loopback, so a newcomer sees a working connection at once.
#   scripts/run.sh            the demo
#   scripts/run.sh --plain    just the program, in the folder it is called from (arguments after it go to ftpwin)
set -euo pipefail
caller="$PWD"
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target ftpwin
program="$top/build/src/host/ftpwin"

if [ "${1:-}" = "--plain" ]; then
  shift
  # The local pane shows, and Ftp.Dat is kept in, the folder we were called from.
  cd "$caller"
  exec "$program" "$@"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: run this from a desktop session, or under a virtual one:"
  echo "  apt-get install xvfb && xvfb-run -a scripts/run.sh"
  exit 1
fi

# The demo: a server folder with a few files, a local folder with its own,
# and an Ftp.Dat whose default entry points at the demo server.
demo="$top/build/demo"
rm -rf "$demo"
mkdir -p "$demo/server/docs" "$demo/server/报告" "$demo/local/photos"
printf 'Welcome to the demo server.\n' > "$demo/server/readme.txt"
printf 'quarterly figures\n' > "$demo/server/报告/2026年报.txt"
head -c 200000 /dev/urandom > "$demo/server/docs/manual.pdf"
printf 'a local note\n' > "$demo/local/notes.txt"
head -c 50000 /dev/urandom > "$demo/local/photos/beach.jpg"

# The window's preset user and password are settings; the demo server takes them.
export FTPWIN_SETTINGS="$demo/settings.ini"
user=demo
export DEMO_FTP_PASSWORD=demo-password
printf '[Credentials]\r\nUserName=%s\r\nPassWord=%s\r\n' "$user" "$DEMO_FTP_PASSWORD" > "$FTPWIN_SETTINGS"
chmod 600 "$FTPWIN_SETTINGS"

coproc SERVER { exec /usr/bin/python3 "$top/scripts/demo-server.py" --root "$demo/server" --user "$user"; }
trap 'kill "$SERVER_PID" 2>/dev/null || true' EXIT
read -r -u "${SERVER[0]}" word port
[ "$word" = PORT ] || { echo "the demo server did not start"; exit 1; }
printf '[Option]\r\nTotal=1\r\nDefaultIndex=1\r\n[Connect1]\r\nServerName=127.0.0.1\r\nUserName=%s\r\nPort=%s\r\n' \
  "$user" "$port" > "$demo/local/Ftp.Dat"
chmod 600 "$demo/local/Ftp.Dat"
echo "Demo FTP server on 127.0.0.1:$port (user $user). Click 连接 to connect."
cd "$demo/local"
"$program"
