#!/usr/bin/env bash
# Builds the picture-decoder fuzzer with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# it for the given number of seconds (default 180), starting from one small valid picture per decoder.
# Not part of the normal build or of CI. Usage: bash tools/fuzz/run.sh [seconds]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="$root/build/fuzz"
mkdir -p "$out/corpus"
flags=(-std=c++20 -g -O1 -I"$root/src" -fsanitize=address,undefined -fno-sanitize-recover=undefined)
common=("$root/tools/fuzz/ImageDecodersFuzz.cpp" "$root/src/engine/media/ImageCodecs.cpp"
        "$root/src/engine/foundation/TextUtils.cpp")
clang++ "${flags[@]}" -fsanitize=fuzzer "${common[@]}" -ljpeg -o "$out/image_decoders_fuzz"
clang++ "${flags[@]}" -fsanitize=fuzzer-no-link "$root/tools/fuzz/MakeSeeds.cpp" "${common[@]}" -ljpeg \
    -o "$out/make_seeds"
"$out/make_seeds" "$out/corpus"
"$out/image_decoders_fuzz" -max_total_time="${1:-180}" -max_len=65536 -rss_limit_mb=4096 -print_final_stats=1 \
    "$out/corpus"
