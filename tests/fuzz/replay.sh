#!/usr/bin/env bash
# Replays the seed corpora and the saved findings through the fuzz targets' replay drivers:
#   replay.sh <seed folder> <fuzz_save_file> <fuzz_remote_text> ...   (the programs, named fuzz_<target>)
# under a memory cap and a time limit, as every hostile run here is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seeds=$1
shift
"$here/make-seeds.sh" "$seeds" >/dev/null
# 4 GiB of address space (a replay needs well under 1); sanitizer builds reserve terabytes of
# shadow memory at start and say RUNSHOT_REPLAY_MEMORY=unlimited.
ulimit -v "${RUNSHOT_REPLAY_MEMORY:-4194304}"
log=$(mktemp -t runshot-fuzz-replay.XXXXXX)
trap 'rm -f "$log"' EXIT
for program in "$@"; do
  target=$(basename "$program")
  target=${target#fuzz_}
  inputs=("$seeds/$target")
  [[ -d $here/findings/$target ]] && inputs+=("$here/findings/$target")
  if ! result=$(timeout 300 "$program" "${inputs[@]}" 2>"$log"); then
    echo "$target: FAILED on the last input named below"
    tail -n 40 "$log"
    exit 1
  fi
  echo "$target: $result"
done
