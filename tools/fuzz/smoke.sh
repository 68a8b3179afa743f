#!/usr/bin/env bash
# The test command's smoke run of the fuzz harnesses: makes the seeds with the engine's writers and runs
# every harness once over its own seeds, each with a temporary folder of its own that it must leave empty.
# Usage: smoke.sh <folder of the fuzz programs>
set -euo pipefail
bin="$1"
work="$(mktemp -d /tmp/rimo-fuzz-seeds-XXXXXX)"
trap 'rm -rf "$work"' EXIT
seeds="$work/seeds"
"$bin/fuzz_seeds" "$seeds"
for folder in "$seeds"/*/; do
  name="$(basename "$folder")"
  echo "fuzz_$name:"
  temporary="$work/tmp-$name"
  mkdir "$temporary"
  TMPDIR="$temporary" "$bin/fuzz_$name" "$folder"*
  left="$(ls -A "$temporary")"
  if [ -n "$left" ]; then
    echo "fuzz_$name left in the temporary folder: $left" >&2
    exit 1
  fi
done
