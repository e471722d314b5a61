#!/usr/bin/env bash
# Permission failures through the real command line. Root ignores permission
# bits, so as root the program runs as the unprivileged user "nobody".
# usage: permissions.sh SEQWRIGHT_CLI
set -u
cli=$1
source "$(dirname "$0")/../support/unprivileged.sh"

# A sequence of 17 track chunks and a trailer, or (with "drop") of 3.
write_mfb() {
    local tracks=${2:-17}
    {
        printf 'MThd\x00\x00\x00\x06\x00\x01\x00\x11\x00\x60'
        for _ in $(seq "$tracks"); do printf 'MTrk\x00\x00\x00\x04\x00\xff\x2f\x00'; done
        printf 'MPly\x00\x00\x00\x02\x01\x02'
    } >"$1"
}

# Runs the command line on $1 as the test user; sets status, out, err.
run_cli() {
    out=$(as_user "$cli" "$1" 2>"$work/err")
    status=$?
    err=$(cat "$work/err")
}

expect_failure() {  # what, input, message start
    [ "$status" -eq 2 ] || fail "$1: exit status $status, not 2"
    case "$err" in *"$3"*) ;; *) fail "$1: stderr lacks [$3]: $err" ;; esac
    case "$out" in *"has been converted"*) fail "$1: reported as converted" ;; esac
    cmp -s "$2" "$2.orig" || fail "$1: the input changed"
}

# 1. An input that cannot be read.
mkdir "$work/unreadable"
write_mfb "$work/unreadable/a.mfb"
cp "$work/unreadable/a.mfb" "$work/unreadable/a.mfb.orig"
chmod 000 "$work/unreadable/a.mfb"
run_cli "$work/unreadable/a.mfb"
chmod 644 "$work/unreadable/a.mfb"
expect_failure "unreadable input" "$work/unreadable/a.mfb" \
    "Could not read \"$work/unreadable/a.mfb\": Permission denied."
[ -e "$work/unreadable/a FIXED.mfb" ] && fail "unreadable input: a FIXED file was written"

# 2. A folder where nothing can be created.
mkdir "$work/readonly"
write_mfb "$work/readonly/a.mfb"
cp "$work/readonly/a.mfb" "$work/readonly/a.mfb.orig"
own "$work/readonly"
chmod 555 "$work/readonly"
run_cli "$work/readonly/a.mfb"
expect_failure "read-only folder" "$work/readonly/a.mfb" \
    "Could not create the FIXED file \"$work/readonly/a FIXED.mfb\": Permission denied."
[ "$(ls "$work/readonly" | wc -l)" -eq 2 ] || fail "read-only folder: files appeared"

# 3. An older FIXED file that cannot be deleted is left as it was, and the
#    user is told that it is not this repair.
mkdir "$work/keep"
write_mfb "$work/keep/a.mfb"
cp "$work/keep/a.mfb" "$work/keep/a.mfb.orig"
head -c 5000 /dev/zero >"$work/keep/a FIXED.mfb"
own "$work/keep"
chmod 555 "$work/keep"
run_cli "$work/keep/a.mfb"
expect_failure "undeletable FIXED" "$work/keep/a.mfb" \
    "Could not create the FIXED file \"$work/keep/a FIXED.mfb\": Permission denied. The older FIXED file there could not be removed; it is not the result of this repair."
cmp -s "$work/keep/a FIXED.mfb" <(head -c 5000 /dev/zero) || fail "undeletable FIXED: it changed"

# 4. A read-only sequence file is not replaced: the run stops, and says what is left.
mkdir "$work/noseq"
write_mfb "$work/noseq/a.mfb" 3
cp "$work/noseq/a.mfb" "$work/noseq/a.mfb.orig"
printf 'kept' >"$work/noseq/smf_1.mid"
chmod 444 "$work/noseq/smf_1.mid"
own "$work/noseq"
run_cli "$work/noseq/a.mfb"
expect_failure "sequence file" "$work/noseq/a.mfb" \
    "Could not create the sequence file \"$work/noseq/smf_1.mid\": a read-only file of that name is in the way. The repair was stopped and the incomplete FIXED file removed."
[ "$(cat "$work/noseq/smf_1.mid")" = kept ] || fail "read-only sequence file: it changed"
[ "$(ls "$work/noseq" | wc -l)" -eq 3 ] || fail "read-only sequence file: files were left: $(ls "$work/noseq")"

# 5. An older FIXED file that is a second name of the user's own read-only
#    file: the name goes, the file keeps its mode.
mkdir "$work/linked"
write_mfb "$work/linked/s.mfb"
cp "$work/linked/s.mfb" "$work/linked/s.mfb.orig"
printf 'archive' >"$work/linked/archive.txt"
chmod 444 "$work/linked/archive.txt"
ln "$work/linked/archive.txt" "$work/linked/s FIXED.mfb"
own "$work/linked"
run_cli "$work/linked/s.mfb"
[ "$status" -eq 0 ] || fail "linked FIXED: exit status $status, not 0: $err"
[ "$(stat -c %a "$work/linked/archive.txt")" = 444 ] || fail "linked FIXED: archive.txt became $(stat -c %a "$work/linked/archive.txt")"
[ "$(stat -c %h "$work/linked/archive.txt")" = 1 ] || fail "linked FIXED: the second name stayed"
cmp -s "$work/linked/s.mfb" "$work/linked/s.mfb.orig" || fail "linked FIXED: the input changed"

if [ "$failures" -gt 0 ]; then
    echo "$failures permission check(s) failed"
    exit 1
fi
echo "all permission checks passed"
