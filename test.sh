#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   - the style check of every C++ file (tools/check-style.sh);
#   - the sanitizer tree (build/sanitize, KARV_SANITIZE): the program, the
#     tools, the benchmarks (built, not run) and the whole test suite, run
#     under AddressSanitizer, its leak check and UndefinedBehaviorSanitizer
#     (window tests under a virtual display);
#   - the fuzz tree (build/fuzz, KARV_FUZZ): every reader's fuzz target for
#     a short bounded time (FUZZ_SECONDS each, as many at once as there are
#     cores).
# Everything is built once and the tests run once, in the sanitizer tree
# (./run.sh builds the optimised main tree in build/). `./test.sh --plain`
# builds the main tree with its tests and runs them there instead, without
# sanitizers and without fuzzing.
set -euo pipefail
# A caller's CDPATH would lead `cd` elsewhere and make it print the folder.
unset CDPATH
cd "$(dirname "$0")"
source tools/setup-env.sh

plain=0
if [ "${1:-}" = "--plain" ]; then
    plain=1
fi

karv_install_packages

# Every C++ file keeps the committed .clang-format style, in a git checkout
# or in a copy without git.
tools/check-style.sh

# -noreset: by default the virtual display resets itself whenever its last
# client disconnects and drops any connection that arrives meanwhile, so a
# window test starting just as the others finished could not open the display.
run_suite() {
    (cd "$1" && xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(karv_jobs)")
}

if [ "$plain" -eq 1 ]; then
    karv_build
    run_suite build
    exit 0
fi

# Fuzz targets: clang with libFuzzer, ASan and UBSan, in their own build tree.
FUZZ_SECONDS=${FUZZ_SECONDS:-15}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DKARV_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz -j"$(karv_jobs)"
# A small quarantine keeps freed memory in reuse (a large one makes every
# input fault in fresh pages); inputs are bounded so that each runs quickly.
export ASAN_OPTIONS="quarantine_size_mb=8:malloc_context_size=10"
run_fuzzer() {
    local fuzzer=$1 name work
    name=$(basename "$fuzzer")
    work="build/fuzz/run/$name"
    rm -rf "$work"
    mkdir -p "$work/corpus"
    if [ -d "tests/fuzz/corpus/${name%_fuzz}" ]; then
        cp -r "tests/fuzz/corpus/${name%_fuzz}"/. "$work/corpus/"
    fi
    if (cd "$work" && "$OLDPWD/$fuzzer" -max_total_time="$FUZZ_SECONDS" -max_len=4096 -rss_limit_mb=2048 \
        -print_final_stats=1 corpus >log.txt 2>&1); then
        echo "fuzz $name: no failure in ${FUZZ_SECONDS}s," \
            "$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log.txt") inputs/s"
    else
        echo "fuzz $name: FAILED"
        tail -n 40 "$work/log.txt"
        return 1
    fi
}
export -f run_fuzzer
export FUZZ_SECONDS
fuzzers=()
for fuzzer in build/fuzz/tests/fuzz/*_fuzz; do
    [ -x "$fuzzer" ] && fuzzers+=("$fuzzer")
done
printf '%s\0' "${fuzzers[@]}" | xargs -0 -n1 -P"$(karv_jobs)" bash -c 'run_fuzzer "$0"'
unset ASAN_OPTIONS

# The whole test suite, once, with every finding of the sanitizers fatal.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARV_SANITIZE=ON -DKARV_GUI=ON \
    -DKARV_TESTS=ON -DKARV_BENCH=ON >/dev/null
cmake --build build/sanitize -j"$(karv_jobs)"
source tools/sanitize-env.sh
run_suite build/sanitize
