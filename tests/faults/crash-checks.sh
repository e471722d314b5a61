# What the crash tests check after a run was killed, and how they tell what
# it left. Sourced by crash.sh and terminate.sh, which define run_cli
# (FOLDER FLAGS...: an uninterrupted run on FOLDER/in.mfb; sets status).
# Sets: work (scratch folder), failures, and the tally of what was left.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
declare -A LEFT        # what a kill left behind -> how many kill points left it
KILL_POINTS=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# new_folder NAME INPUT: a folder holding only in.mfb, the input by another
# name (the same file where the file system allows, so that a change of the
# input through any of its names shows).
new_folder() {
    rm -rf "${work:?}/$1"
    mkdir "$work/$1"
    ln "$2" "$work/$1/in.mfb" 2>/dev/null || cp "$2" "$work/$1/in.mfb"
}

# make_reference NAME INPUT FLAGS...: an uninterrupted run's outputs in
# $work/NAME; its exit status in REFERENCE_STATUS.
make_reference() {
    local name=$1 input=$2
    shift 2
    new_folder "$name" "$input"
    run_cli "$work/$name" "$@"
    REFERENCE_STATUS=$status
    case "$status" in 0|1) ;; *) fail "the uninterrupted run failed (status $status)" ;; esac
}

# check_killed WHAT FOLDER REFERENCE PRISTINE FLAGS...: after a killed run,
# every output under its final name is absent or exactly the reference's;
# the input is unchanged; a second run succeeds and leaves exactly the
# reference's files. Tallies what the kill left.
check_killed() {
    local what=$1 folder=$2 reference=$3 pristine=$4
    shift 4
    local name sequences=0 partial=0 fixed=absent
    cmp -s "$folder/in.mfb" "$pristine" || fail "$what: the input changed"
    for path in "$folder"/*; do
        name=$(basename "$path")
        [ "$name" = in.mfb ] && continue
        case "$name" in
            *.partial-*) partial=$((partial + 1)); continue ;;
        esac
        if [ ! -e "$reference/$name" ]; then
            fail "$what: $name, which a whole run does not write"
        elif ! cmp -s "$path" "$reference/$name"; then
            fail "$what: $name is not what a whole run writes ($(stat -c %s "$path") bytes)"
        elif [ "$name" = "in FIXED.mfb" ]; then
            fixed=whole
        else
            sequences=$((sequences + 1))
        fi
    done
    LEFT["FIXED $fixed, $sequences sequence files whole, $partial partial"]+=x
    KILL_POINTS=$((KILL_POINTS + 1))
    run_cli "$folder" "$@"
    [ "$status" = "$REFERENCE_STATUS" ] ||
        fail "$what: the second run ended with $status, not $REFERENCE_STATUS"
    diff -r "$folder" "$reference" >/dev/null ||
        fail "$what: after a second run the folder differs: $(diff -rq "$folder" "$reference" | head -3)"
    rm -rf "$folder"
}

# A run that ended before it could be killed: counted in finished, and it
# must have left what a whole run leaves.
check_finished() {
    finished=$((finished + 1))
    diff -r "$1" "$2" >/dev/null || fail "a run that finished differs from a whole run"
    rm -rf "$1"
}

# Prints what the kills left, by how often.
report_left() {
    local state
    echo "$KILL_POINTS kill points; what they left:"
    for state in "${!LEFT[@]}"; do
        printf '  %s: %d\n' "$state" "${#LEFT[$state]}"
    done | sort -t, -k1,1 -k2n -k3n
}

# end_checks INPUT PRISTINE SUMMARY: the input must be as it was; exits 1 on
# any failure, else prints SUMMARY.
end_checks() {
    cmp -s "$1" "$2" || fail "the large input changed"
    if [ "$failures" -gt 0 ]; then
        echo "$failures crash check(s) failed"
        exit 1
    fi
    echo "$3"
}
