#!/usr/bin/env bash
# Fuzzes the parsers of outside input for as long as one asks, using the
# whole machine: every target side by side, several processes per target
# sharing its corpus, and a table of executions per target at the end.
#   bench/fuzz/run.sh                       an hour, all targets
#   bench/fuzz/run.sh --time 600 listing    ten minutes, one target
#   bench/fuzz/run.sh --workers 3 ...       processes per target (default: cores / targets)
# The corpora grow in build-fuzz/fuzz-work/ from run to run; findings land
# in build-fuzz/fuzz-findings/<target>/ (see scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=3600
workers=
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds="$2"; shift ;;
    --workers) workers="$2"; shift ;;
    *) args+=("$1") ;;
  esac
  shift
done
targets=$(printf '%s\n' "${args[@]+"${args[@]}"}" | grep -c . || true)
[ "$targets" -gt 0 ] || targets=$(scripts/fuzz.sh --list | wc -l)
if [ -z "$workers" ]; then
  workers=$(( $(nproc) / targets ))
  [ "$workers" -ge 1 ] || workers=1
fi
exec scripts/fuzz.sh --time "$seconds" --workers "$workers" "${args[@]+"${args[@]}"}"
