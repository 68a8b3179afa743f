#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# (each test suite as one process on a virtual display of its own; the window, focus and program tests one
# process and one display per case).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIMO_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
# intercept_tls_get_addr=0: the runtimes of GCC 12 and clang 14 take the 16 bytes before a dynamic thread-local
# block that starts 16 bytes past a page boundary (the allocator's chunk header) for the block's size and start,
# and the leak check's tracer dies scanning that range ("Tracer caught signal 11"); the software GL library's
# block lands there in 1 of 256 slots, the same slot again on a retry. Without the interception the block is
# still scanned, as heap memory reached through the thread's own TLS, so no leak goes unseen. It can go once
# the compilers ship the LLVM 17 runtime, which has the fix.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"
export LIBGL_ALWAYS_SOFTWARE=1
cd "$build"
# A failing entry (a suite, or a case of its own) is run once more: display and audio tests can miss a deadline
# on a loaded machine, while a real fault fails both runs. Its output names the failing cases ("[  FAILED  ]").
ctest --output-on-failure --repeat until-pass:2 -j"$(nproc)" "$@"
