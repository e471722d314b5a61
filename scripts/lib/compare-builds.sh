# Both builds of seqwright-cli must make the same bytes of the same damaged
# files, names outside ASCII included, playable copies too. Sourced after
# common.sh and wine.sh, with the Wine environment set up.

compare_builds() {
    local work="$BUILD_WINDOWS/compare"
    local folder=$'\xc3\x9c''bungen'   # Übungen
    rm -rf "$work"
    mkdir -p "$work/fixtures"
    "$BUILD_NATIVE/tests/seqwright-write-fixtures" "$work/fixtures"
    local failed=0 mode
    for mode in plain create-1-seq playable; do
        local flags=()
        [ "$mode" = create-1-seq ] && flags=(--create-1-seq)
        [ "$mode" = playable ] && flags=(--create-1-seq --playable)
        local file name side native_status windows_status
        for file in "$work/fixtures/"*; do
            # A folder per file, so that no file's sequence files hide another's.
            name="${folder}/$(basename "$file" .mfb)/$(basename "$file")"
            for side in native windows; do
                mkdir -p "$(dirname "$work/$side-$mode/$name")"
                cp "$file" "$work/$side-$mode/$name"
            done
            native_status=0
            "$BUILD_NATIVE/cli/seqwright-cli" "${flags[@]}" "$work/native-$mode/$name" \
                >/dev/null 2>&1 || native_status=$?
            # Under Wine the same file by its Windows name.
            local windows_path
            windows_path=$(wine_path "$work/windows-$mode/$name")
            windows_status=0
            timeout 60 "$ROOT/scripts/lib/wine-run" "$BUILD_WINDOWS/cli/seqwright-cli.exe" "${flags[@]}" \
                "$windows_path" >/dev/null 2>&1 || windows_status=$?
            if [ "$native_status" != "$windows_status" ]; then
                echo "exit status differs for $name ($mode): native $native_status, Windows $windows_status" >&2
                failed=1
            fi
        done
        if ! diff -r "$work/native-$mode" "$work/windows-$mode" >&2; then
            echo "the builds wrote different files ($mode)" >&2
            failed=1
        fi
    done
    [ "$failed" -eq 0 ] && log "native and Windows builds wrote the same bytes"
    return "$failed"
}
