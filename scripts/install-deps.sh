#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with, when missing.
# When another program holds the package manager's lock (an update started at
# boot, or a second set-up such as scripts/run.sh beside scripts/test.sh), it
# says so and waits for it, up to ten minutes.
set -euo pipefail
packages=(
  cmake g++ make pkg-config libgtest-dev
  qt6-base-dev fonts-arphic-uming fonts-wqy-zenhei
  python3 python3-pyftpdlib proftpd-core
  xdg-utils file ppp tzdata
  clang libclang-rt-14-dev
  libsodium-dev
)
lock_wait=600
locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)

missing() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# The process that holds one of the package manager's locks (apt and dpkg
# take them with fcntl, so /proc/locks lists them), or nothing.
lock_holder() {
  local f dev id pid
  for f in "${locks[@]}"; do
    [ -e "$f" ] || continue
    dev=$(stat -c %d "$f")
    id=$(printf '%02x:%02x:%s' $(((dev >> 8) & 0xfff)) $(((dev & 0xff) | ((dev >> 12) & 0xfff00))) "$(stat -c %i "$f")")
    pid=$(awk -v id="$id" '$2 != "->" && $6 == id { print $5; exit }' /proc/locks)
    if [ -n "$pid" ]; then
      echo "$pid"
      return
    fi
  done
}

# Runs apt-get, first waiting while another program holds the package
# manager's lock. apt-get itself waits only for dpkg's lock, and silently
# under -qq; the lock of the package lists it does not wait for at all, so a
# run that still lost the race for a lock is tried again.
apt_get() {
  local deadline=$((SECONDS + lock_wait)) said="" holder out
  while :; do
    while holder=$(lock_holder) && [ -n "$holder" ]; do
      if [ -z "$said" ]; then
        echo "Waiting for the package manager's lock, held by process $holder ($(cat "/proc/$holder/comm" 2>/dev/null || echo gone))..."
        said=yes
      fi
      if [ "$SECONDS" -ge "$deadline" ]; then
        echo "The package manager's lock was still held after ${lock_wait} s; try again once it is free." >&2
        return 1
      fi
      sleep 1
    done
    local left=$((deadline - SECONDS))
    [ "$left" -gt 0 ] || left=1
    if out=$($sudo_cmd env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>&1); then
      [ -z "$out" ] || printf '%s\n' "$out"
      return 0
    fi
    if grep -q -e "Could not get lock" -e "Unable to lock" <<<"$out" && [ "$SECONDS" -lt "$deadline" ]; then
      if [ -z "$said" ]; then
        echo "Waiting for the package manager's lock..."
        said=yes
      fi
      sleep 1
      continue
    fi
    printf '%s\n' "$out" >&2
    return 1
  done
}

mapfile -t needed < <(missing)
if [ ${#needed[@]} -gt 0 ]; then
  echo "Installing: ${needed[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  apt_get update -qq
  # Another set-up may have installed them while this one waited.
  mapfile -t needed < <(missing)
  [ ${#needed[@]} -eq 0 ] || apt_get install -y -qq --no-install-recommends "${needed[@]}"
fi
# ProFTPD is started by the tests themselves, on loopback; the packaged daemon stays off.
if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet proftpd 2>/dev/null; then
  systemctl stop proftpd || true
fi
