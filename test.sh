#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
# the fuzz targets for a short bounded time, then the whole CTest suite
# (window tests need a display, so the suite runs under xvfb-run).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup-env.sh

karv_install_packages

# Every C++ file keeps the committed .clang-format style.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

karv_build

# Fuzz targets: clang with libFuzzer, ASan and UBSan, in their own build tree.
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DKARV_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz -j"$(karv_jobs)"
fuzz_failed=0
pids=()
names=()
for fuzzer in build/fuzz/tests/fuzz/*_fuzz; do
    [ -x "$fuzzer" ] || continue
    name=$(basename "$fuzzer")
    corpus_seed="tests/fuzz/corpus/${name%_fuzz}"
    work="build/fuzz/run/$name"
    rm -rf "$work"
    mkdir -p "$work/corpus"
    if [ -d "$corpus_seed" ]; then
        cp -r "$corpus_seed"/. "$work/corpus/"
    fi
    (cd "$work" && "$OLDPWD/$fuzzer" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 \
        -print_final_stats=1 corpus >log.txt 2>&1) &
    pids+=($!)
    names+=("$name")
done
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzz ${names[$i]}: no failure in ${FUZZ_SECONDS}s"
    else
        echo "fuzz ${names[$i]}: FAILED"
        tail -n 40 "build/fuzz/run/${names[$i]}/log.txt"
        fuzz_failed=1
    fi
done
if [ "$fuzz_failed" -ne 0 ]; then
    exit 1
fi

cd build
# -noreset: by default the virtual display resets itself whenever its last
# client disconnects and drops any connection that arrives meanwhile, so a
# window test starting just as the others finished could not open the display.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(karv_jobs)"
