#!/usr/bin/env bash
# The test command's smoke run of the fuzz harnesses: makes the seeds with the engine's writers and runs
# every harness once over its own seeds. Usage: smoke.sh <folder of the fuzz programs>
set -euo pipefail
bin="$1"
seeds="$(mktemp -d /tmp/rimo-fuzz-seeds-XXXXXX)"
trap 'rm -rf "$seeds"' EXIT
"$bin/fuzz_seeds" "$seeds"
for folder in "$seeds"/*/; do
  name="$(basename "$folder")"
  echo "fuzz_$name:"
  "$bin/fuzz_$name" "$folder"*
done
