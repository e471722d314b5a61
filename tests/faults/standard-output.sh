#!/usr/bin/env bash
# A standard output that cannot be written, through the real command line:
# closed, a full disk (/dev/full), a pipe whose reader is gone. Each time
# every file must still be repaired whole, exactly as with a good output,
# the command must say so on standard error and exit 2.
# usage: standard-output.sh [--windows] SEQWRIGHT_CLI [RUNNER...]
#   --windows: the program is a Windows one, given Z: paths; RUNNER (e.g.
#   wine-run) starts it.
set -u
windows=0
if [ "${1:-}" = --windows ]; then
    windows=1
    shift
fi
cli=$1
shift
runner=("$@")
failures=0
source "$(dirname "$0")/../../scripts/lib/wine-path.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

sequence() {  # tracks
    printf 'MThd\x00\x00\x00\x06\x00\x01\x00\x11\x00\x60'
    for _ in $(seq "$1"); do printf 'MTrk\x00\x00\x00\x04\x00\xff\x2f\x00'; done
}
# Two inputs. The first gives a notice while its FIXED file is open and still
# shorter than the notice: were the notice written into it, it would show.
# The second has many dropped sequences: many notices, many failed writes.
write_inputs() {  # folder
    { sequence 3; printf 'MPly\x00\x00\x00\x02\x01\x02'; } >"$1/a.mfb"
    {
        for n in $(seq 60); do sequence $((n % 2 ? 17 : 2)); done
        printf 'MPly\x00\x00\x00\x00'
    } >"$1/b.mfb"
}

# The program's own form of a path.
path_for() {
    if [ "$windows" -eq 1 ]; then
        wine_path "$1"
    else
        printf '%s' "$1"
    fi
}

# Runs the repair of both inputs of folder $1 with standard output as $2
# says (file:PATH, closed, full, broken); sets status and err.
run_case() {
    local folder=$1 how=$2
    local args=("${runner[@]}" "$cli" "$(path_for "$folder/a.mfb")" "$(path_for "$folder/b.mfb")")
    status=0
    case "$how" in
        file:*) "${args[@]}" >"${how#file:}" 2>"$work/err" || status=$? ;;
        closed) "${args[@]}" >&- 2>"$work/err" || status=$? ;;
        full) "${args[@]}" >/dev/full 2>"$work/err" || status=$? ;;
        broken)
            # A pipe whose only reader has ended before the first write.
            local pipe
            exec {pipe}> >(exit 0)
            wait $!
            "${args[@]}" >&"$pipe" 2>"$work/err" || status=$?
            exec {pipe}>&-
            ;;
    esac
    err=$(cat "$work/err")
}

mkdir "$work/reference"
write_inputs "$work/reference"
run_case "$work/reference" "file:$work/reference.out"
[ "$status" -eq 1 ] || fail "good output: exit status $status, not 1: $err"
grep -q 'has been converted' "$work/reference.out" || fail "good output: no summary"
[ -s "$work/reference/b FIXED.mfb" ] || fail "good output: no FIXED file for b.mfb"

for how in closed full broken; do
    mkdir "$work/$how"
    write_inputs "$work/$how"
    run_case "$work/$how" "$how"
    [ "$status" -eq 2 ] || fail "$how: exit status $status, not 2"
    case "$err" in
        *"seqwright-cli: could not write to standard output: "*) ;;
        *) fail "$how: stderr does not say so: $err" ;;
    esac
    # Every output whole: the same files, byte for byte, as with a good output.
    diff -r "$work/reference" "$work/$how" >/dev/null || fail "$how: the files differ from a run with a good output"
done

# The help and the version repair nothing: a failure to write them says
# only that.
for option in --help --version; do
    what="the ${option#--}"
    status=0
    "${runner[@]}" "$cli" "$option" >/dev/full 2>"$work/err" || status=$?
    err=$(cat "$work/err")
    [ "$status" -eq 2 ] || fail "$option: exit status $status, not 2"
    case "$err" in
        "seqwright-cli: could not write $what to standard output: "*) ;;
        *) fail "$option: stderr does not say that $what could not be written: $err" ;;
    esac
    case "$err" in *repair*) fail "$option: stderr speaks of repairs: $err" ;; esac
done

if [ "$failures" -gt 0 ]; then
    echo "$failures standard output check(s) failed"
    exit 1
fi
echo "all standard output checks passed"
