#!/usr/bin/env bash
# Every playable copy that seqwright-cli writes for the damage fixtures must
# open in MIDI readers that no one here wrote: mido and midicsv.
#   open-elsewhere.sh SEQWRIGHT-CLI SEQWRIGHT-WRITE-FIXTURES
set -euo pipefail
cli=$1
write_fixtures=$2
# Debian's python3, which has python3-mido; not whatever python3 is first on PATH.
python=/usr/bin/python3
if ! "$python" -c 'import mido' 2>/dev/null || ! command -v midicsv >/dev/null; then
    echo "mido (python3-mido) and midicsv are needed; scripts/test installs them" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/fixtures"
"$write_fixtures" "$work/fixtures"
for fixture in "$work/fixtures/playable "*.mfb; do
    # A folder each, so that no file's copies replace another's.
    folder="$work/runs/$(basename "$fixture" .mfb)"
    mkdir -p "$folder"
    cp "$fixture" "$folder/"
    status=0
    "$cli" --playable --create-1-seq "$folder/$(basename "$fixture")" >"$folder/out.txt" 2>&1 || status=$?
    if [ "$status" -gt 1 ]; then
        cat "$folder/out.txt" >&2
        echo "seqwright-cli failed on $fixture" >&2
        exit 1
    fi
done

mapfile -d '' copies < <(find "$work/runs" -name '* playable.mid' -print0 | sort -z)
if [ "${#copies[@]}" -eq 0 ]; then
    echo "no playable copy was written" >&2
    exit 1
fi
failed=0
"$python" - "${copies[@]}" <<'PY' || failed=1
import sys
import mido

bad = 0
for path in sys.argv[1:]:
    with open(path, "rb") as copy:
        counted = int.from_bytes(copy.read(12)[10:12], "big")
    try:
        tracks = len(mido.MidiFile(path).tracks)
    except Exception as error:
        bad += 1
        print(f"mido cannot read {path}: {type(error).__name__}: {error}", file=sys.stderr)
        continue
    if tracks != counted:
        bad += 1
        print(f"mido reads {tracks} of the {counted} tracks of {path}", file=sys.stderr)
sys.exit(1 if bad else 0)
PY
for copy in "${copies[@]}"; do
    # midicsv says what it dislikes on standard error, and not always with a
    # status; over a damaged file it can loop for good.
    if ! timeout 10 midicsv "$copy" >"$work/midicsv.csv" 2>"$work/midicsv.err" || [ -s "$work/midicsv.err" ]; then
        echo "midicsv cannot read $copy: $(cat "$work/midicsv.err")" >&2
        failed=1
        continue
    fi
    # Every track the header counts, as midicsv reads the count.
    counted=$(od -An -tu1 -j10 -N2 "$copy" | awk '{ print $1 * 256 + $2 }')
    read_tracks=$(grep -c ', Start_track$' "$work/midicsv.csv" || true)
    if [ "$read_tracks" -ne "$counted" ]; then
        echo "midicsv reads $read_tracks of the $counted tracks of $copy" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "mido and midicsv read all ${#copies[@]} playable copies"
exit "$failed"
