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
    cmake --build "$BUILD_FUZZ" --target engine_fuzz walk_fuzz seqwright-write-fixtures
    rm -rf "$BUILD_FUZZ/seeds"
    mkdir -p "$BUILD_FUZZ/seeds" "$BUILD_FUZZ/corpus" "$BUILD_FUZZ/walk-corpus"
    "$BUILD_FUZZ/tests/seqwright-write-fixtures" --fuzz-seeds "$BUILD_FUZZ/seeds"
}

FUZZ_REGRESSIONS="$ROOT/tests/fuzz/regressions"
FUZZ_SLOW="$ROOT/tests/fuzz/slow"

# Half the cores fuzz, at least one (a CI machine may have two), unless
# SEQWRIGHT_FUZZ_WORKERS says how many.
fuzz_workers() {
    local half=${SEQWRIGHT_FUZZ_WORKERS:-$(( $(nproc) / 2 ))}
    echo $(( half > 0 ? half : 1 ))
}

# fuzz_target NAME LOG SECONDS WORKERS FLAG... -- DIR...: libFuzzer's fork
# mode on build/fuzz/tests/fuzz/NAME from build/fuzz/findings, its log in
# build/fuzz/LOG.log. New inputs go to the first DIR.
fuzz_target() {
    local name=$1 logName=$2 seconds=$3 workers=$4
    shift 4
    local flags=()
    while [ "$1" != -- ]; do flags+=("$1"); shift; done
    shift
    (cd "$BUILD_FUZZ/findings" &&
        "$BUILD_FUZZ/tests/fuzz/$name" -max_total_time="$seconds" -fork="$workers" \
            -rss_limit_mb=2048 -print_final_stats=1 -ignore_crashes=0 \
            -dict="$ROOT/tests/fuzz/chunk.dict" "${flags[@]}" "$@" 2>"$BUILD_FUZZ/$logName.log")
}

# fuzz_outcome LOG STATUS [LINE]: logs the last progress line of a run (by
# default fork mode's "#N: cov: ... exec/s E oom/timeout/crash: 0/0/0"; LINE,
# a pattern, for another), and on a fault the log's tail.
fuzz_outcome() {
    local logName=$1 status=$2 line=${3:-'^#[0-9]+:'}
    log "$logName: $(grep -E "$line" "$BUILD_FUZZ/$logName.log" | tail -n 1)"
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$BUILD_FUZZ/$logName.log" >&2
        echo "$logName found a fault (inputs in $BUILD_FUZZ/findings;" \
            "once it is fixed, keep them in tests/fuzz/regressions)" >&2
    fi
}

# Fuzzes for the given number of seconds, starting from the kept inputs of
# tests/fuzz/regressions too; any finding fails, and its input is left in
# build/fuzz/findings. The whole repair takes inputs up to 4 KiB
# (SEQWRIGHT_FUZZ_MAX_LEN), on all workers but one; the walk alone, many
# times faster, takes them up to 64 KiB on the last. Fork mode first runs
# every kept input in one process, cut to that length, so a few seconds.
run_fuzz() {
    local seconds=$1
    local workers
    workers=$(fuzz_workers)
    mkdir -p "$BUILD_FUZZ/findings"
    replay_slow_inputs
    # Under set -e a bare failing command would end the script here, before
    # the log's tail is shown.
    local walk=0 engine=0 walker
    fuzz_target walk_fuzz walk_fuzz "$seconds" 1 -timeout=10 -max_len=65536 -- \
        "$BUILD_FUZZ/walk-corpus" "$FUZZ_REGRESSIONS" "$BUILD_FUZZ/seeds" &
    walker=$!
    fuzz_target engine_fuzz engine_fuzz "$seconds" $(( workers > 1 ? workers - 1 : 1 )) -timeout=10 \
        -max_len="${SEQWRIGHT_FUZZ_MAX_LEN:-4096}" -- \
        "$BUILD_FUZZ/corpus" "$FUZZ_REGRESSIONS" "$BUILD_FUZZ/seeds" || engine=$?
    wait "$walker" || walk=$?
    fuzz_outcome engine_fuzz "$engine"
    fuzz_outcome walk_fuzz "$walk"
    [ "$engine" -eq 0 ] && [ "$walk" -eq 0 ]
}

# The fuzzing of scripts/test, the same from run to run so that what passes
# here passes in CI: a fixed number of executions from fixed seeds, in one
# process a worker (libFuzzer's own loop, which reads no clock), the worker
# count fixed too. The coverage it steers by moves with where memory lands,
# so the workers run without address randomisation where the system allows
# it, with the same paths on every machine (relative to build/fuzz). Each
# worker starts from the kept inputs and the seeds alone, its new inputs in a
# scratch folder emptied first; a finding fails and is left in
# build/fuzz/findings. SEQWRIGHT_FUZZ_RUNS sets the executions of each worker
# of the whole repair (default 6000); the walk alone, a few times faster,
# runs twice as many on one worker.
run_fuzz_fixed() {
    local runs=${SEQWRIGHT_FUZZ_RUNS:-6000}
    mkdir -p "$BUILD_FUZZ/findings"
    replay_slow_inputs
    local fixed=()
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        fixed=(setarch "$(uname -m)" -R)
    else
        log "address randomisation cannot be turned off here: the fuzzing may differ from run to run"
    fi
    local pids=() names=() seed
    for seed in 1 2 3 4; do
        fixed_fuzz_worker engine_fuzz "$seed" "$runs" -max_len=4096 &
        pids+=($!); names+=("engine_fuzz-$seed")
    done
    fixed_fuzz_worker walk_fuzz 1 $(( runs * 2 )) -max_len=65536 &
    pids+=($!); names+=("walk_fuzz-1")
    local status=0 i one
    for i in "${!pids[@]}"; do
        one=0
        wait "${pids[$i]}" || one=$?
        # One process's lines: "#N DONE cov: ..." at the end.
        fuzz_outcome "${names[$i]}" "$one" '^#[0-9]+[[:space:]]'
        [ "$one" -eq 0 ] || status=$one
    done
    return "$status"
}

# fixed_fuzz_worker NAME SEED RUNS FLAG...: one worker of run_fuzz_fixed
# (which sets `fixed`), its log in build/fuzz/NAME-SEED.log.
fixed_fuzz_worker() {
    local name=$1 seed=$2 runs=$3
    shift 3
    local scratch="fixed-corpus/$name-$seed"
    (cd "$BUILD_FUZZ" && rm -rf "$scratch" && mkdir -p "$scratch" &&
        "${fixed[@]}" "tests/fuzz/$name" -seed="$seed" -runs="$runs" -timeout=30 \
            -reload=0 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=findings/ \
            -dict=../../tests/fuzz/chunk.dict "$@" \
            "$scratch" ../../tests/fuzz/regressions seeds 2>"$name-$seed.log")
}

# The speed of a fuzz target on one worker: one process runs a fixed corpus,
# the kept inputs and the seeds, once, each cut to MAX_LEN as a fuzzing run
# cuts them, and the executions a second by the clock (start-up included)
# are logged.
fuzz_speed() {
    local name=$1 maxLen=$2
    local corpus="$BUILD_FUZZ/speed-corpus" seed
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp "$FUZZ_REGRESSIONS"/* "$corpus"/
    # The kept inputs hold older seeds of the same names.
    for seed in "$BUILD_FUZZ"/seeds/*; do cp "$seed" "$corpus/generated-$(basename "$seed")"; done
    mkdir -p "$BUILD_FUZZ/findings"
    local start end runs
    start=$(date +%s.%N)
    (cd "$BUILD_FUZZ/findings" && "$BUILD_FUZZ/tests/fuzz/$name" -runs=0 -seed=1 -max_len="$maxLen" \
        -rss_limit_mb=2048 "$corpus" 2>"$BUILD_FUZZ/$name-speed.log")
    end=$(date +%s.%N)
    runs=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$BUILD_FUZZ/$name-speed.log" | awk '{print substr($1, 2)}')
    log "$(awk -v s="$start" -v e="$end" -v n="$runs" -v name="$name" -v len="$maxLen" 'BEGIN {
        printf "%s at -max_len=%d, one worker: %d executions in %.1f s, %.1f a second",
            name, len, n, e - s, n / (e - s) }')"
}

# Replays the slow inputs kept in tests/fuzz/slow, invariants and all, and
# logs the slowest: an input that now takes longer than
# SEQWRIGHT_FUZZ_TIMEOUT (default 60 s) fails.
replay_slow_inputs() {
    local inputs=("$FUZZ_SLOW"/*)
    [ -e "${inputs[0]}" ] || return 0
    local status=0
    "$BUILD_FUZZ/tests/fuzz/engine_fuzz" -runs=1 -timeout="${SEQWRIGHT_FUZZ_TIMEOUT:-60}" \
        -rss_limit_mb=4096 "${inputs[@]}" 2>"$BUILD_FUZZ/slow-replay.log" || status=$?
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$BUILD_FUZZ/slow-replay.log" >&2
        echo "a slow input of tests/fuzz/slow fails" >&2
        return "$status"
    fi
    log "slow inputs replayed: ${#inputs[@]}, the slowest $(grep -E '^Executed ' \
        "$BUILD_FUZZ/slow-replay.log" | sort -k4 -n | tail -n 1 | awk '{print $4, $5, "(" $2 ")"}')"
}

# Fuzzing for time: inputs up to 1 MiB, every input slower than
# SEQWRIGHT_FUZZ_SLOW seconds (default 1) or than SEQWRIGHT_FUZZ_TIMEOUT
# (default 60) kept by libFuzzer in build/fuzz/slow-findings as slow-unit-*
# or timeout-*, and the inputs of its corpus slow for their length beside
# them (pick_slow_for_length). A fault still fails; slowness does not.
run_fuzz_for_time() {
    local seconds=$1
    mkdir -p "$BUILD_FUZZ/findings" "$BUILD_FUZZ/slow-findings" "$BUILD_FUZZ/time-corpus"
    local status=0
    fuzz_target engine_fuzz time_fuzz "$seconds" "$(fuzz_workers)" -max_len=1048576 -len_control=0 \
        -timeout="${SEQWRIGHT_FUZZ_TIMEOUT:-60}" -report_slow_units="${SEQWRIGHT_FUZZ_SLOW:-1}" \
        -rss_limit_mb=4096 -artifact_prefix="$BUILD_FUZZ/slow-findings/" -- \
        "$BUILD_FUZZ/time-corpus" "$FUZZ_REGRESSIONS" "$BUILD_FUZZ/seeds" || status=$?
    fuzz_outcome time_fuzz "$status"
    [ "$status" -eq 0 ] || return "$status"
    pick_slow_for_length
}

# libFuzzer judges slowness by time alone: a short input as slow per byte as
# a long one is not slow to it, yet shows work that grows faster than the
# input. Replays build/fuzz/time-corpus and copies into build/fuzz/slow-findings,
# as slow-length-*, each input of at least 100 ms that takes over ten times
# the median time per byte.
pick_slow_for_length() {
    "$BUILD_FUZZ/tests/fuzz/engine_fuzz" -runs=1 -timeout="${SEQWRIGHT_FUZZ_TIMEOUT:-60}" \
        -rss_limit_mb=4096 "$BUILD_FUZZ"/time-corpus/* 2>"$BUILD_FUZZ/time-replay.log"
    local table="$BUILD_FUZZ/time-replay.table" input ms
    grep -E '^Executed ' "$BUILD_FUZZ/time-replay.log" | awk '{print $2, $4}' |
        while read -r input ms; do
            echo "$input $ms $(stat -c %s "$input")"
        done >"$table"
    local median
    median=$(awk '{print $2 / ($3 + 1)}' "$table" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
    awk -v median="$median" '$2 >= 100 && $2 / ($3 + 1) > 10 * median {print $1}' "$table" |
        while read -r input; do
            cp "$input" "$BUILD_FUZZ/slow-findings/slow-length-$(basename "$input")"
        done
    log "time a byte, the median of the corpus: $median ms; inputs slow for their length:" \
        "$(find "$BUILD_FUZZ/slow-findings" -name 'slow-length-*' | wc -l)"
}

# The milliseconds the fuzz target takes on one input.
input_milliseconds() {
    "$BUILD_FUZZ/tests/fuzz/engine_fuzz" -runs=1 -rss_limit_mb=4096 "$1" 2>&1 |
        awk '/^Executed / {print $4}'
}

# Copies into tests/fuzz/slow the slow inputs of build/fuzz/slow-findings
# small enough to keep (SEQWRIGHT_FUZZ_KEEP_BYTES, default 64 KiB), named by
# their content. A longer one is first cut down by libFuzzer's minimizer,
# for at most two minutes, to an input that still takes over
# SEQWRIGHT_FUZZ_SLOW seconds; one still too long stays where it is, listed.
keep_slow_inputs() {
    mkdir -p "$FUZZ_SLOW"
    local limit=${SEQWRIGHT_FUZZ_KEEP_BYTES:-65536} kept=0 input name
    for input in "$BUILD_FUZZ"/slow-findings/{slow-unit,slow-length,timeout}-*; do
        [ -e "$input" ] || continue
        if [ "$(stat -c %s "$input")" -gt "$limit" ]; then
            local cut="$BUILD_FUZZ/slow-findings/cut-$(basename "$input")"
            [ -e "$cut" ] || (cd "$BUILD_FUZZ/findings" &&
                "$BUILD_FUZZ/tests/fuzz/engine_fuzz" -minimize_crash=1 \
                    -timeout="${SEQWRIGHT_FUZZ_SLOW:-1}" -max_total_time=120 -rss_limit_mb=4096 \
                    -exact_artifact_path="$cut" "$input" >"$BUILD_FUZZ/minimize.log" 2>&1) || true
            if [ ! -e "$cut" ] || [ "$(stat -c %s "$cut")" -gt "$limit" ] ||
                [ "$(input_milliseconds "$cut")" -lt "$(( ${SEQWRIGHT_FUZZ_SLOW:-1} * 1000 ))" ]; then
                log "slow input too long to keep: $input ($(stat -c %s "$input") bytes)"
                continue
            fi
            input=$cut
        fi
        name=$(sha1sum "$input" | cut -d' ' -f1)
        [ -e "$FUZZ_SLOW/$name" ] && continue
        cp "$input" "$FUZZ_SLOW/$name"
        kept=$((kept + 1))
    done
    log "kept $kept new slow input(s) in tests/fuzz/slow"
}

# Moves into tests/fuzz/regressions each input of build/fuzz/corpus and
# build/fuzz/walk-corpus that reaches code the kept ones do not, so every
# build replays it from then on.
keep_fuzz_inputs() {
    local before after
    before=$(find "$FUZZ_REGRESSIONS" -type f | wc -l)
    "$BUILD_FUZZ/tests/fuzz/engine_fuzz" -merge=1 -max_len=65536 -timeout=10 \
        "$FUZZ_REGRESSIONS" "$BUILD_FUZZ/corpus" "$BUILD_FUZZ/walk-corpus" 2>"$BUILD_FUZZ/merge.log"
    after=$(find "$FUZZ_REGRESSIONS" -type f | wc -l)
    log "kept $((after - before)) new input(s) in tests/fuzz/regressions"
}
