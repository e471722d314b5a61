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
source "$(dirname "$0")/step-loop.sh"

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

run_at_step() {
    local step=$1 folder=$2
    shift 2
    status=0
    SEQWRIGHT_CRASH_AT_STEP=$step "$wine_run" "$crashing" "$@" \
        "$(wine_path "$folder/in.mfb")" >/dev/null 2>&1 || status=$?
}

"$wine_run" "$write_input" 5 40 "$(wine_path "$work/small.mfb")" || exit 2
cp "$work/small.mfb" "$work/small.pristine"

# 1. Every step of a small repair.
every_step "$work/small.mfb" "$work/small.pristine" ended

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
