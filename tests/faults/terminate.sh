#!/usr/bin/env bash
# The crash test of the Windows build, under Wine: seqwright-cli.exe ended
# with TerminateProcess at a few points spread over a large input's run
# (SEQWRIGHT_CRASH_POINTS of them, 6 unless told). Under its final name each
# output is absent or byte for byte what a whole run writes, the input is
# unchanged, and a second run succeeds and leaves exactly a whole run's
# files. The points are placed by the length of a whole run; nothing is timed.
# usage: terminate.sh WINE_RUN SEQWRIGHT_CLI_EXE TERMINATE_AFTER_EXE SEQWRIGHT_WRITE_CRASH_INPUT_EXE
set -u
wine_run=$1
cli=$2
terminate_after=$3
write_input=$4
source "$(dirname "$0")/crash-checks.sh"

source "$(dirname "$0")/../../scripts/lib/wine-path.sh"

# run_terminated MILLISECONDS FOLDER: sets outcome to what terminate-after says.
run_terminated() {
    outcome=$("$wine_run" "$terminate_after" "$1" "$(wine_path "$cli")" \
        "$(wine_path "$2/in.mfb")" 2>/dev/null | tr -d '\r')
}

run_cli() {
    run_terminated -1 "$1"
    case "$outcome" in
        "finished "*) status=$(cut -d' ' -f2 <<<"$outcome") ;;
        *) status="did not finish: $outcome" ;;
    esac
}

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
    "all crash checks passed ($KILL_POINTS points ended by TerminateProcess)"
