#!/usr/bin/env bash
# Two builds of seqwright-cli (say, before and after a change that must not
# change behaviour) on the same inputs: for every input and every set of
# options, the files each writes (sha256 of each, by name), its standard
# output and error (the folder's name replaced by DIR) and its exit status
# must be the same. The inputs: the test fixtures, the fuzz target's kept
# inputs (each both as an All Sequence file and as a MIDI file), the
# benchmark's kinds of input and hostile shapes at small sizes, and one
# folder of all the fixtures repaired at once (-r).
#   scripts/lib/compare-cli.sh BEFORE_CLI AFTER_CLI [WORK]
# WORK (a fresh scratch folder when left out) keeps each run's record,
# WORK/before and WORK/after, for a look at any difference. Run from a
# native build (build/native): the fixtures come from its tools.
# Prints the number of inputs and of runs compared, and every difference;
# exit status 0 when there is none, 1 otherwise, 2 when the run failed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

[ $# -ge 2 ] || { echo "usage: compare-cli.sh BEFORE_CLI AFTER_CLI [WORK]" >&2; exit 2; }
BEFORE=$(realpath "$1")
AFTER=$(realpath "$2")
WORK=${3:-$(mktemp -d "${TMPDIR:-/tmp}/seqwright-compare.XXXXXX")}
mkdir -p "$WORK"
WORK=$(realpath "$WORK")
WRITE_FIXTURES="$BUILD_NATIVE/tests/seqwright-write-fixtures"
MAKE_FIXTURE="$BUILD_NATIVE/bench/seqwright-make-fixture"
for tool in "$BEFORE" "$AFTER" "$WRITE_FIXTURES" "$MAKE_FIXTURE"; do
    [ -x "$tool" ] || { echo "compare-cli.sh: $tool is missing" >&2; exit 2; }
done

# The option sets every input is repaired with.
MODES=("" "--create-1-seq" "--create-1-seq --playable" "--playable --report" "--json --playable"
       "--create-1-seq --report --json")

# ---- The inputs, one a line in $WORK/inputs: PATH<TAB>NAME it is run as ----
INPUTS="$WORK/inputs"
rm -rf "$WORK/fixtures" "$WORK/bench" "$WORK/before" "$WORK/after"
mkdir -p "$WORK/fixtures" "$WORK/bench"
"$WRITE_FIXTURES" "$WORK/fixtures" >/dev/null
: >"$INPUTS"
for file in "$WORK/fixtures/"*; do printf '%s\t%s\n' "$file" "$(basename "$file")" >>"$INPUTS"; done
for file in "$ROOT/tests/fuzz/regressions/"* "$ROOT/tests/fuzz/slow/"*; do
    printf '%s\tin.mfb\n%s\tin.mid\n' "$file" "$file" >>"$INPUTS"
done
for kind in sound damaged random sectors tracks; do
    "$MAKE_FIXTURE" "$kind" 3M "$WORK/bench/$kind.mfb"
    printf '%s\t%s\n' "$WORK/bench/$kind.mfb" "$kind.mfb" >>"$INPUTS"
done
"$MAKE_FIXTURE" sequences 64 "$WORK/bench/sixty-four.mfb"
printf '%s\t%s\n' "$WORK/bench/sixty-four.mfb" "sixty-four.mfb" >>"$INPUTS"
for shape in short-length-runs hit-every-16 random-in-track low-in-track low-bytes zeros-in-track \
             smashed-tracks; do
    "$MAKE_FIXTURE" "$shape" 1M "$WORK/bench/$shape.mfb"
    printf '%s\t%s\n' "$WORK/bench/$shape.mfb" "$shape.mfb" >>"$INPUTS"
done

# ---- One input under every mode, by one build --------------------------------

# record CLI SIDE INDEX PATH NAME: the runs' record in $WORK/SIDE/INDEX.txt.
record() {
    local cli=$1 side=$2 index=$3 path=$4 name=$5 mode m folder status
    local out="$WORK/$side/$index.txt"
    : >"$out"
    for m in "${!MODES[@]}"; do
        mode=${MODES[$m]}
        folder="$WORK/$side/run-$index-$m"
        rm -rf "$folder"
        mkdir -p "$folder"
        cp "$path" "$folder/$name"
        status=0
        # shellcheck disable=SC2086  # a mode is words
        (cd "$folder" && "$cli" $mode "$folder/$name" >"$WORK/$side/$index.out" 2>"$WORK/$side/$index.err") ||
            status=$?
        {
            printf '== %s [%s] status %s\n' "$name" "$mode" "$status"
            echo "-- stdout"
            sed "s|$folder|DIR|g" "$WORK/$side/$index.out"
            echo "-- stderr"
            sed "s|$folder|DIR|g" "$WORK/$side/$index.err"
            echo "-- files"
            (cd "$folder" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
        } >>"$out"
        rm -rf "$folder"
    done
    rm -f "$WORK/$side/$index.out" "$WORK/$side/$index.err"
}

# compare_one INDEX PATH NAME: both builds on the input; a difference is told.
compare_one() {
    record "$BEFORE" before "$@"
    record "$AFTER" after "$@"
    cmp -s "$WORK/before/$1.txt" "$WORK/after/$1.txt" || echo "DIFFERENT: $3 from $2 (record $1)"
}

mkdir -p "$WORK/before" "$WORK/after"

# Arrays do not pass through the environment: each worker reads the modes back.
MODES_TEXT=$(printf '%s\n' "${MODES[@]}")
run_one() {
    mapfile -t MODES <<<"$MODES_TEXT"
    compare_one "$@"
}
export -f record compare_one run_one
export BEFORE AFTER WORK MODES_TEXT

log "comparing $(wc -l <"$INPUTS") inputs, ${#MODES[@]} option sets each"
DIFFS="$WORK/differences"
awk -F'\t' '{ printf "%d\t%s\t%s\n", NR, $1, $2 }' "$INPUTS" |
    xargs -d '\n' -P "${SEQWRIGHT_COMPARE_JOBS:-4}" -n 1 bash -c \
        'IFS=$'"'"'\t'"'"' read -r i p n <<<"$1"; run_one "$i" "$p" "$n"' _ >"$DIFFS"

# ---- All the fixtures at once, a folder walked ---------------------------------
batch() {
    local cli=$1 side=$2
    local folder="$WORK/$side/batch"
    rm -rf "$folder"
    cp -r "$WORK/fixtures" "$folder"
    local mode status
    for mode in "-r" "-r --json --playable" "-r --create-1-seq --report"; do
        status=0
        # shellcheck disable=SC2086
        "$cli" $mode "$folder" >"$WORK/$side/batch.out" 2>"$WORK/$side/batch.err" || status=$?
        {
            printf '== batch [%s] status %s\n' "$mode" "$status"
            sed "s|$folder|DIR|g" "$WORK/$side/batch.out" "$WORK/$side/batch.err"
            (cd "$folder" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
        } >>"$WORK/$side/batch.txt"
        rm -rf "$folder"
        cp -r "$WORK/fixtures" "$folder"
    done
    rm -rf "$folder"
}
batch "$BEFORE" before
batch "$AFTER" after
cmp -s "$WORK/before/batch.txt" "$WORK/after/batch.txt" || echo "DIFFERENT: the batch of all fixtures" >>"$DIFFS"

inputs=$(($(wc -l <"$INPUTS") + 1))
runs=$(($(wc -l <"$INPUTS") * ${#MODES[@]} + 3))
differences=$(wc -l <"$DIFFS")
cat "$DIFFS"
echo "compared $inputs inputs ($runs runs of each build): $differences differ"
echo "records: $WORK"
[ "$differences" -eq 0 ]
