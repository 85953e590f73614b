#!/usr/bin/env bash
# Builds the host program and opens the transfer window.
# Arguments are passed to the host program (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
if [ -x build/src/host/ftpwin ]; then
  exec build/src/host/ftpwin "$@"
fi
# Until the host program exists, show what is there: the test suite.
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)"
