#!/usr/bin/env bash
# --recursive through the real command line: every .mfb and MIDI file under
# a folder in name order, a link to another folder not followed, a file
# that cannot be read failed and passed, the totals line; without it a
# folder is refused. Root ignores permission bits, so as root the program
# runs as the unprivileged user "nobody".
# usage: recursive.sh SEQWRIGHT_CLI
set -u
cli=$1
source "$(dirname "$0")/../support/unprivileged.sh"

# A well-formed MIDI file of one track; with "after", bytes follow it.
write_mid() {
    {
        printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60'
        printf 'MTrk\x00\x00\x00\x0c\x00\x90\x3c\x64\x60\x80\x3c\x00\x00\xff\x2f\x00'
        [ "${2:-}" = after ] && printf '<html></html>'
    } >"$1"
}
write_mfb() {
    {
        printf 'MThd\x00\x00\x00\x06\x00\x01\x00\x11\x00\x60'
        for _ in $(seq 17); do printf 'MTrk\x00\x00\x00\x04\x00\xff\x2f\x00'; done
        printf 'MPly\x00\x00\x00\x02\x01\x02'
    } >"$1"
}

top=$work/songs
mkdir -p "$top/b folder" "$top/a" "$work/elsewhere"
write_mid "$top/a/good.mid"
write_mid "$top/a/web.MID" after
write_mfb "$top/bank.mfb"
write_mid "$top/b folder/take.kar" after
write_mid "$top/b folder/locked.mid" after
write_mid "$top/a/good repaired.mid"   # a repaired file of an earlier run: not repaired again
write_mid "$work/elsewhere/outside.mid" after
printf 'notes' >"$top/a/notes.txt"
ln -s "$work/elsewhere" "$top/link"
own "$work"
chmod 000 "$top/b folder/locked.mid"

out=$(cd "$work" && as_user "$cli" -r songs 2>"$work/err")
status=$?
err=$(cat "$work/err")
expected="songs/a/good.mid is well formed: nothing to repair.
songs/a/web.MID has been repaired as \"songs/a/web repaired.mid\": 13 bytes after the last chunk at 34, kept out.
songs/b folder/take.kar has been repaired as \"songs/b folder/take repaired.kar\": 13 bytes after the last chunk at 34, kept out.
songs/bank.mfb has been converted to songs/bank FIXED.mfb.
Track Count: 17
Header Count: 1
Totals: 1 well formed, 3 repaired, 1 failed."
[ "$out" = "$expected" ] || fail "standard output:
$out
--- expected:
$expected"
[ "$status" -eq 2 ] || fail "exit status $status, not 2"
case "$err" in *"Could not read \"songs/b folder/locked.mid\": Permission denied."*) ;;
    *) fail "no word of the unreadable file: $err" ;; esac
[ -e "$work/elsewhere/outside repaired.mid" ] && fail "a link was followed into another folder"
[ -e "$top/a/good repaired repaired.mid" ] && fail "a repaired file was repaired again"

# The JSON form ends with a line of totals too.
last=$(cd "$work" && as_user "$cli" -r --json songs 2>/dev/null | tail -n 1)
[ "$last" = '{"kind":"totals","well_formed":1,"repaired":3,"failed":1}' ] ||
    fail "JSON totals: $last"

# Without --recursive a folder is refused as before.
out=$(as_user "$cli" "$top" 2>"$work/err")
status=$?
[ "$status" -eq 2 ] || fail "a folder without -r: exit status $status"
grep -q "it is a folder, not a file." "$work/err" || fail "a folder without -r: $(cat "$work/err")"

[ "$failures" -eq 0 ] && echo "recursive: all passed"
exit $((failures > 0))
