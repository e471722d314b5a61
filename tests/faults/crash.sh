#!/usr/bin/env bash
# Kills the command line part way through repairs and checks what is left:
# under its final name each output is absent or byte for byte what a whole
# run writes, the input is unchanged, and a second run succeeds and leaves
# exactly a whole run's files, no temporary one.
#   1. Before every change to the file system of a small repair, through
#      the crash hook of seqwright-cli-crashing (SEQWRIGHT_CRASH_AT_STEP),
#      plain and with --create-1-seq.
#   2. By SIGKILL from outside, at points spread over a large input's run
#      (SEQWRIGHT_CRASH_POINTS of them, 24 unless told). The points are
#      placed by the length of an uninterrupted run; nothing is timed.
#   3. Four runs on the same input at once, three times: all succeed and
#      leave what one whole run leaves.
# usage: crash.sh SEQWRIGHT_CLI SEQWRIGHT_CLI_CRASHING SEQWRIGHT_WRITE_CRASH_INPUT
set -u
cli=$1
crashing=$2
write_input=$3
source "$(dirname "$0")/crash-checks.sh"
source "$(dirname "$0")/step-loop.sh"

run_cli() {
    local folder=$1
    shift
    status=0
    "$cli" "$@" "$folder/in.mfb" >/dev/null 2>&1 || status=$?
}

run_at_step() {
    local step=$1 folder=$2
    shift 2
    status=0
    # In braces, so that the shell's own word on the kill goes too.
    { SEQWRIGHT_CRASH_AT_STEP=$step "$crashing" "$@" "$folder/in.mfb" >/dev/null 2>&1; } 2>/dev/null ||
        status=$?
}

"$write_input" 5 40 "$work/small.mfb" || exit 2
cp "$work/small.mfb" "$work/small.pristine"

# 1. Every step of a small repair.
every_step "$work/small.mfb" "$work/small.pristine" killed

# 2. SIGKILL over a large input's run: 96 sequences of 17 tracks of 16 KiB,
#    about 26 MiB, 12 of them dropped.
LEFT=()
KILL_POINTS=0
"$write_input" 96 16384 "$work/large.mfb" || exit 2
cp "$work/large.mfb" "$work/large.pristine"
start=$(date +%s%N)
make_reference large "$work/large.mfb"
length=$(($(date +%s%N) - start))
points=${SEQWRIGHT_CRASH_POINTS:-24}
finished=0
for ((i = 1; i <= points; i++)); do
    folder="$work/kill-$i"
    new_folder "kill-$i" "$work/large.mfb"
    delay=$(awk -v n="$length" -v i="$i" -v p="$points" 'BEGIN { printf "%.4f", n * i / (p + 1) / 1e9 }')
    "$cli" "$folder/in.mfb" >/dev/null 2>&1 &
    pid=$!
    sleep "$delay"
    kill -KILL "$pid" 2>/dev/null
    status=0
    { wait "$pid"; } 2>/dev/null || status=$?
    if [ "$status" -eq 137 ]; then
        check_killed "killed after $delay s" "$folder" "$work/large" "$work/large.pristine"
    else
        check_finished "$folder" "$work/large"
    fi
done
echo "large input: a whole run took $((length / 1000000)) ms; $points kill points, $finished of them after the run had finished"
report_left

# 3. Runs on the same input at the same time never clash: each one's
#    cleanup passes over the files the others are still writing.
for round in 1 2 3; do
    folder="$work/together-$round"
    new_folder "together-$round" "$work/large.mfb"
    pids=()
    for _ in 1 2 3 4; do
        "$cli" "$folder/in.mfb" >/dev/null 2>&1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        status=0
        wait "$pid" || status=$?
        [ "$status" = "$REFERENCE_STATUS" ] || fail "runs at the same time: one ended with $status"
    done
    diff -r "$folder" "$work/large" >/dev/null ||
        fail "runs at the same time left: $(diff -rq "$folder" "$work/large" | head -3)"
    rm -rf "$folder"
done

end_checks "$work/large.mfb" "$work/large.pristine" \
    "all crash checks passed ($STEP_POINTS kill points at steps, $KILL_POINTS by SIGKILL)"
