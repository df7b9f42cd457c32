#!/bin/bash
# Plays levels headless without steering (taps through the start screens, then runs straight)
# and prints how long each one took from the play's start to its end:
#   tools/levels/measure.sh Level_2 Level_3 ...
# The runner hits whatever stands in the middle of the road, so a steered run is shorter; its army
# is what the middle of the road gives, so it may lose the clash. --level alone puts the game in
# debug mode and keeps the shipped parameters (a --remote-config file replaces them all).
set -u
cd "$(dirname "$0")/../.."
BIN=${RUNSHOT_BIN:-./build/runshot}
for level in "$@"; do
  dir=$(mktemp -d)
  out=$( (ulimit -v 4000000; timeout 300 "$BIN" --headless --frames 7200 --data-dir "$dir" --level "$level" \
          --input tests/data/ending-run.jsonl --watch "GameManager:GameManager.m_State") 2>"$dir/log")
  start=$(echo "$out" | grep '"Playing"' | head -1 | awk '{print $2}')
  end=$(echo "$out" | grep -E '"Completed"|"Failed"' | head -1)
  stop=$(echo "$end" | awk '{print $2}')
  frames=$(( ${stop:-0} - ${start:-0} ))
  errors=$(grep -c -i -E '^(error|exception)|check failed' "$dir/log")
  printf '%s result=%s seconds=%s errors=%s\n' "$level" "$(echo "${end:-none x x none}" | awk '{print $4}' | tr -d '"')" \
    "$(awk -v f="$frames" 'BEGIN { printf "%.1f", f / 60 }')" "$errors"
  rm -rf "$dir"
done
