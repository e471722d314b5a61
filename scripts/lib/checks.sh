# The sanitizer build of the native suites and the fuzz target. Sourced
# after common.sh.

BUILD_SANITIZE="$ROOT/build/sanitize"
BUILD_FUZZ="$ROOT/build/fuzz"
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

sanitizer_suite() {
    ensure_packages "${NATIVE_PACKAGES[@]}"
    cmake -S "$ROOT" -B "$BUILD_SANITIZE" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DSEQWRIGHT_BUILD_BENCHMARKS=OFF \
        "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
    cmake --build "$BUILD_SANITIZE"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$BUILD_SANITIZE" --output-on-failure -j "$(nproc)"
}

build_fuzz() {
    ensure_packages "${NATIVE_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"
    cmake -S "$ROOT" -B "$BUILD_FUZZ" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSEQWRIGHT_BUILD_FUZZ=ON -DSEQWRIGHT_BUILD_BENCHMARKS=OFF \
        "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
        "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
    cmake --build "$BUILD_FUZZ" --target engine_fuzz seqwright-write-fixtures
    rm -rf "$BUILD_FUZZ/seeds"
    mkdir -p "$BUILD_FUZZ/seeds" "$BUILD_FUZZ/corpus"
    "$BUILD_FUZZ/tests/seqwright-write-fixtures" --fuzz-seeds "$BUILD_FUZZ/seeds"
}

FUZZ_REGRESSIONS="$ROOT/tests/fuzz/regressions"

# Fuzzes for the given number of seconds, starting from the kept inputs of
# tests/fuzz/regressions too; any finding fails, and its input is left in
# build/fuzz/findings.
run_fuzz() {
    local seconds=$1
    mkdir -p "$BUILD_FUZZ/findings"
    local jobs=$(( $(nproc) > 4 ? 4 : $(nproc) ))
    # Under set -e a bare failing command would end the script here, before
    # the log's tail is shown.
    local status=0
    (cd "$BUILD_FUZZ/findings" &&
        "$BUILD_FUZZ/tests/fuzz/engine_fuzz" -max_total_time="$seconds" -timeout=10 \
            -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 \
            -dict="$ROOT/tests/fuzz/chunk.dict" -fork="$jobs" -ignore_crashes=0 \
            "$BUILD_FUZZ/corpus" "$FUZZ_REGRESSIONS" "$BUILD_FUZZ/seeds" 2>"$BUILD_FUZZ/fuzz.log") ||
        status=$?
    # The last progress line counts the inputs run: "#N: cov: ... crash: 0/0/0".
    log "fuzzing: $(grep -E '^#[0-9]+:' "$BUILD_FUZZ/fuzz.log" | tail -n 1)"
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$BUILD_FUZZ/fuzz.log" >&2
        echo "the fuzz target found a fault (inputs in $BUILD_FUZZ/findings;" \
            "once it is fixed, keep them in tests/fuzz/regressions)" >&2
    fi
    return "$status"
}

# Moves into tests/fuzz/regressions each input of build/fuzz/corpus that
# reaches code the kept ones do not, so every build replays it from then on.
keep_fuzz_inputs() {
    local before after
    before=$(find "$FUZZ_REGRESSIONS" -type f | wc -l)
    "$BUILD_FUZZ/tests/fuzz/engine_fuzz" -merge=1 -max_len=65536 -timeout=10 \
        "$FUZZ_REGRESSIONS" "$BUILD_FUZZ/corpus" 2>"$BUILD_FUZZ/merge.log"
    after=$(find "$FUZZ_REGRESSIONS" -type f | wc -l)
    log "kept $((after - before)) new input(s) in tests/fuzz/regressions"
}
