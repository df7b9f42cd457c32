#!/usr/bin/env bash
# Runs each fuzz target for a set time (make fuzz):
#   run.sh <fuzz build folder> <seconds per target> [targets...]   (default: every target)
# Each target starts from the seed corpus of the shipped files (make-seeds.sh) and from what its
# earlier runs found (kept in <build>/corpus/<target>); an input that crashes, hangs, exhausts
# memory or trips a sanitizer is written to <build>/findings/<target>/ and fails the run. Prints
# one line per target: time, executions, corpus size, findings.
#
# Memory: the address-space cap (ulimit -v) of other hostile runs cannot hold a program under
# AddressSanitizer, which reserves some 20 TB of address space for its shadow at start; each
# target runs instead under libFuzzer's -rss_limit_mb (the process's resident memory) and
# -malloc_limit_mb (any one allocation), both FUZZ_MEMORY_MB, and under `timeout`.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run.sh <fuzz build folder> <seconds> [targets...]}" && pwd)
seconds=${2:?seconds per target}
shift 2
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(save_file remote_text input_script content)
memory=${FUZZ_MEMORY_MB:-2048}
# One input may take at most this long (the slowest seeds take a tenth of a second).
per_input=${FUZZ_INPUT_SECONDS:-10}

"$here/make-seeds.sh" "$build/seeds"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
failed=0
summary=()
for t in "${targets[@]}"; do
  program=$build/tests/fuzz/fuzz_$t
  [[ -x $program ]] || { echo "no fuzz program $program" >&2; exit 2; }
  corpus=$build/corpus/$t
  findings=$build/findings/$t
  log=$build/fuzz-$t.log
  mkdir -p "$corpus" "$findings"
  echo "fuzzing $t for $seconds s (log: $log)"
  timeout --signal=KILL $((seconds + 300)) "$program" -max_total_time="$seconds" -rss_limit_mb="$memory" -malloc_limit_mb="$memory" \
    -timeout="$per_input" -dict="$build/seeds/$t.dict" -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "$build/seeds/$t" >"$log" 2>&1
  code=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(find "$findings" -type f | wc -l)
  line=$(printf '%-13s %5s s %10s executions %6s corpus files %3s findings' "$t" "$seconds" "${execs:-?}" "$(find "$corpus" -type f | wc -l)" "$found")
  summary+=("$line")
  if [[ $code -ne 0 || $found -gt 0 ]]; then
    failed=1
    echo "$t: FAILED (exit $code); the report:" >&2
    grep -E -A40 '^(==[0-9]+==ERROR|.*runtime error|fuzz finding|.*fuzz: |==[0-9]+== ERROR: libFuzzer)' "$log" | head -n 60 >&2
  fi
done
printf '%s\n' "${summary[@]}"
exit $failed
