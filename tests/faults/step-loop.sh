# The first part of both crash tests: a small repair ended before each of
# its changes to the file system in turn, through the crash hook of the
# crashing build (SEQWRIGHT_CRASH_AT_STEP), plain and with --create-1-seq,
# until a run goes past its last step and must then be a whole run. Sourced
# after crash-checks.sh by crash.sh and terminate.sh, which define
# run_at_step (STEP FOLDER FLAGS...: the crashing build's run on
# FOLDER/in.mfb, ended before change STEP; sets status, 137 when ended).

# every_step SMALL PRISTINE ENDED: SMALL is the input, PRISTINE a copy of it,
# ENDED the word for how a run is stopped. Sets STEP_POINTS.
every_step() {
    local small=$1 pristine=$2 ended=$3 mode k folder
    for mode in plain create-1-seq; do
        local flags=()
        [ "$mode" = create-1-seq ] && flags=(--create-1-seq)
        make_reference "small-$mode" "$small" "${flags[@]}"
        k=1
        while :; do
            folder="$work/step-$mode-$k"
            new_folder "step-$mode-$k" "$small"
            run_at_step "$k" "$folder" "${flags[@]}"
            if [ "$status" -ne 137 ]; then
                # Past the last step: the run went through, as a whole run does.
                [ "$status" = "$REFERENCE_STATUS" ] ||
                    fail "$mode: the run past its last step ended with $status"
                diff -r "$folder" "$work/small-$mode" >/dev/null ||
                    fail "$mode: the run past its last step differs from a whole run"
                echo "$mode: $((k - 1)) steps, $ended before each"
                break
            fi
            check_killed "$mode, $ended before step $k" "$folder" "$work/small-$mode" \
                "$pristine" "${flags[@]}"
            k=$((k + 1))
            if [ "$k" -gt 2000 ]; then
                fail "$mode: the run never got past its steps"
                break
            fi
        done
    done
    report_left
    STEP_POINTS=$KILL_POINTS
}
