#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with, when missing.
set -euo pipefail
packages=(
  cmake g++ make pkg-config libgtest-dev
  qt6-base-dev fonts-arphic-uming fonts-wqy-zenhei
  python3 python3-pyftpdlib proftpd-core
  xdg-utils ppp
  clang libclang-rt-14-dev
  libsodium-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# ProFTPD is started by the tests themselves, on loopback; the packaged daemon stays off.
if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet proftpd 2>/dev/null; then
  systemctl stop proftpd || true
fi
