#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and libFuzzer (with AddressSanitizer and UndefinedBehaviorSanitizer)
# and fuzzes one reader for the given number of seconds (default 180), starting from the seeds the engine's
# writers make. Not part of the normal build or of CI, which only run every harness over its seeds.
# Usage: bash tools/fuzz/run.sh <harness: archive container settings images preload codepoints packet ogg
#   netreply serverform savedgame profile configuration masterserver servertext musicstream archivemount>
#   [seconds]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
harness="${1:?name a harness}"
out="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIMO_SANITIZE=ON \
    -DRIMO_LIBFUZZER=ON -DRIMO_TESTS=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
cmake --build "$out" -j6 --target "fuzz_$harness" fuzz_seeds
corpus="$out/corpus"
# The leak check's tracer of this compiler's runtime can die on a dynamic thread-local block that starts 16
# bytes past a page boundary; scripts/test.sh says why the option hides no leak and when it can go.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
rm -rf "$corpus/$harness"
"$out/tools/fuzz/fuzz_seeds" "$corpus"
"$out/tools/fuzz/fuzz_$harness" -max_total_time="${2:-180}" -max_len=65536 -rss_limit_mb=4096 \
    -print_final_stats=1 "$corpus/$harness"
