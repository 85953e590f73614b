#!/usr/bin/env bash
# Builds the libFuzzer targets of the parsers of outside input (clang, with
# AddressSanitizer and UndefinedBehaviorSanitizer) in build-fuzz/ and runs
# them on their corpora, side by side.
#   scripts/fuzz.sh --short                 every target for 60 s (what CI runs)
#   scripts/fuzz.sh --time 600 [target...]  the named targets (all by default) for 600 s each
#   scripts/fuzz.sh --workers 3 ...         three processes per target sharing one corpus
#   scripts/fuzz.sh --time 600 ini=4 text   four processes for ini, --workers for text
#   scripts/fuzz.sh --list                  the targets
# A crash, hang (10 s on one input), leak or broken promise fails the run;
# the input that shows it is kept in build-fuzz/fuzz-findings/<target>/.
# Once the parser is fixed, add that input to fuzz/corpus/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

targets_all=(reply listing ini text find host open_parameter)
seconds=60
workers=1
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --short) seconds=60 ;;
    --time) seconds="$2"; shift ;;
    --workers) workers="$2"; shift ;;
    --list) printf '%s\n' "${targets_all[@]}"; exit 0 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1") ;;
  esac
  shift
done
[ ${#targets[@]} -gt 0 ] || targets=("${targets_all[@]}")

scripts/install-deps.sh
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DFTPW_FUZZ=ON -DFTPW_WITH_QT=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_all -j"$(nproc)"

root=$(pwd)
work="$root/$build/fuzz-work"      # corpora grown by earlier runs, kept between runs
logs="$root/$build/fuzz-logs"
findings="$root/$build/fuzz-findings"
mkdir -p "$logs"

echo "Fuzzing ${targets[*]} for ${seconds} s each, ${workers} process(es) per target unless named"
pids=()
names=()
for spec in "${targets[@]}"; do
  t=${spec%%=*}
  count=$workers
  [ "$spec" = "$t" ] || count=${spec#*=}
  names+=("$t")
  [ -x "$build/fuzz/fuzz_$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
  mkdir -p "$work/$t" "$findings/$t"
  rm -f "$logs/$t".*.log
  dict=()
  [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="$root/fuzz/dict/$t.dict")
  for ((w = 1; w <= count; w++)); do
    # New inputs go to the work corpus (the first folder); fuzz/corpus stays as committed.
    "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$t/" "${dict[@]}" \
      "$work/$t" "$root/fuzz/corpus/$t" >"$logs/$t.$w.log" 2>&1 &
    pids+=("$t.$w:$!")
  done
done

failed=()
for entry in "${pids[@]}"; do
  wait "${entry#*:}" || failed+=("${entry%%:*}")
done

printf '%-15s %15s  %s\n' target executions result
for t in "${names[@]}"; do
  runs=$(cat "$logs/$t".*.log | sed -n 's/^stat::number_of_executed_units: //p' | awk '{n += $1} END {print n + 0}')
  result=ok
  for f in "${failed[@]+"${failed[@]}"}"; do [ "${f%%.*}" = "$t" ] && result=FAILED; done
  printf '%-15s %15s  %s\n' "$t" "$runs" "$result"
done

if [ ${#failed[@]} -gt 0 ]; then
  for f in "${failed[@]}"; do
    echo "---- $f: $logs/$f.log"
    grep -E -A30 "ERROR|broken promise|Test unit written" "$logs/$f.log" | head -60 || tail -40 "$logs/$f.log"
  done
  echo "Findings kept in $findings/" >&2
  exit 1
fi
