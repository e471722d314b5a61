#!/usr/bin/env bash
# The crash test of the Windows build, under Wine. Under its final name each
# output is absent or byte for byte what a whole run writes, the input is
# unchanged, and a second run succeeds and leaves exactly a whole run's
# files.
#   1. Before every change to the file system of a small repair, through
#      the crash hook of seqwright-cli-crashing.exe (SEQWRIGHT_CRASH_AT_STEP),
#      plain and with --create-1-seq.
#   2. seqwright-cli.exe ended with TerminateProcess at a few points spread
#      over a large input's run (SEQWRIGHT_CRASH_POINTS of them, 6 unless
#      told). The points are placed by the length of a whole run; nothing is
#      timed.
# usage: terminate.sh WINE_RUN SEQWRIGHT_CLI_EXE TERMINATE_AFTER_EXE SEQWRIGHT_WRITE_CRASH_INPUT_EXE
#                     SEQWRIGHT_CLI_CRASHING_EXE
set -u
wine_run=$1
cli=$2
terminate_after=$3
write_input=$4
crashing=$5
source "$(dirname "$0")/crash-checks.sh"

source "$(dirname "$0")/../../scripts/lib/wine-path.sh"

# run_terminated MILLISECONDS FOLDER FLAGS...: sets outcome to what
# terminate-after says.
run_terminated() {
    local after=$1 folder=$2
    shift 2
    outcome=$("$wine_run" "$terminate_after" "$after" "$(wine_path "$cli")" "$@" \
        "$(wine_path "$folder/in.mfb")" 2>/dev/null | tr -d '\r')
}

run_cli() {
    run_terminated -1 "$@"
    case "$outcome" in
        "finished "*) status=$(cut -d' ' -f2 <<<"$outcome") ;;
        *) status="did not finish: $outcome" ;;
    esac
}

"$wine_run" "$write_input" 5 40 "$(wine_path "$work/small.mfb")" || exit 2
cp "$work/small.mfb" "$work/small.pristine"

# 1. Every step of a small repair.
for mode in plain create-1-seq; do
    flags=()
    [ "$mode" = create-1-seq ] && flags=(--create-1-seq)
    make_reference "small-$mode" "$work/small.mfb" "${flags[@]}"
    k=1
    while :; do
        folder="$work/step-$mode-$k"
        new_folder "step-$mode-$k" "$work/small.mfb"
        status=0
        SEQWRIGHT_CRASH_AT_STEP=$k "$wine_run" "$crashing" "${flags[@]}" \
            "$(wine_path "$folder/in.mfb")" >/dev/null 2>&1 || status=$?
        if [ "$status" -ne 137 ]; then
            # Past the last step: the run went through, as a whole run does.
            [ "$status" = "$REFERENCE_STATUS" ] || fail "$mode: the run past its last step ended with $status"
            diff -r "$folder" "$work/small-$mode" >/dev/null ||
                fail "$mode: the run past its last step differs from a whole run"
            echo "$mode: $((k - 1)) steps, ended before each"
            break
        fi
        check_killed "$mode, ended before step $k" "$folder" "$work/small-$mode" \
            "$work/small.pristine" "${flags[@]}"
        k=$((k + 1))
        if [ "$k" -gt 500 ]; then
            fail "$mode: the run never got past its steps"
            break
        fi
    done
done
report_left
STEP_POINTS=$KILL_POINTS

# 2. TerminateProcess over a large input's run.
LEFT=()
KILL_POINTS=0
"$wine_run" "$write_input" 96 16384 "$(wine_path "$work/large.mfb")" || exit 2
cp "$work/large.mfb" "$work/large.pristine"
make_reference large "$work/large.mfb"
length=$(cut -d' ' -f3 <<<"$outcome")
points=${SEQWRIGHT_CRASH_POINTS:-6}
finished=0
for ((i = 1; i <= points; i++)); do
    folder="$work/kill-$i"
    new_folder "kill-$i" "$work/large.mfb"
    run_terminated $((length * i / (points + 1))) "$folder"
    if [ "$outcome" = terminated ]; then
        check_killed "terminated after $((length * i / (points + 1))) ms" "$folder" "$work/large" \
            "$work/large.pristine"
    else
        check_finished "$folder" "$work/large"
    fi
done
echo "large input: a whole run took $length ms; $points points, $finished of them after the run had finished"
report_left

end_checks "$work/large.mfb" "$work/large.pristine" \
    "all crash checks passed ($STEP_POINTS ended at steps, $KILL_POINTS points ended by TerminateProcess)"
