# The release packages (scripts/package). Sourced after common.sh and web.sh.

PACKAGE_PACKAGES=("${NATIVE_PACKAGES[@]}" "${WEB_PACKAGES[@]}" g++-mingw-w64-i686
                  mingw-w64-i686-dev binutils git zip gzip tar)

# Names of the archives of a version, and of the page's one file.
package_zip_name() { printf 'seqwright-%s-windows-x86.zip' "$1"; }
package_tar_name() { printf 'seqwright-%s-linux-x86_64.tar.gz' "$1"; }
package_html_name() { printf 'seqwright-%s.html' "$1"; }

# Configures and builds the release programs of the exported sources in
# $1/source into $1/$2; further arguments go to CMake. No path of the work
# folder may reach the programs, nor the time of the build, so that any
# folder at any time gives the same bytes.
package_build() {
    local work=$1 build=$2
    shift 2
    cmake -S "$work/source" -B "$work/$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DSEQWRIGHT_BUILD_TESTS=OFF -DSEQWRIGHT_BUILD_BENCHMARKS=OFF \
        "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$work=. -Werror=date-time" "$@" >/dev/null
    cmake --build "$work/$build" --target seqwright-cli "${PACKAGE_EXTRA_TARGETS[@]}"
}

# Builds the page's one file of the exported sources in $1/source as
# $1/web/page/seqwright.html, with web/'s npm packages of this checkout (as
# its lock pins them: ensure_web_packages).
package_build_web() {
    local work=$1
    build_web_engine "$work/source" "$work/web" "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$work=."
    ln -sfn "$ROOT/web/node_modules" "$work/source/web/node_modules"
    node "$work/source/web/tools/build.mjs" --engine "$work/web/web" --page "$work/source/web/page" \
        --out "$work/web/page"
}

# Sets the times of the files and folders given to $SOURCE_DATE_EPOCH and
# their modes to 0755 (folders and programs) or 0644.
package_normalise() {
    local path
    for path in "$@"; do
        if [ -d "$path" ] || [ -x "$path" ]; then chmod 0755 "$path"; else chmod 0644 "$path"; fi
        touch -h -d "@$SOURCE_DATE_EPOCH" "$path"
    done
}

# Writes SHA256SUMS of the folder's files (the folder being current), with
# the given line end.
package_sums() {
    local folder=$1 line_end=$2
    (cd "$folder" && LC_ALL=C find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
        xargs -d '\n' sha256sum | sed "s/\$/$line_end/" >SHA256SUMS)
}

# Builds both archives of HEAD in WORK (emptied first) and leaves them with
# their SHA256SUMS in DIST.
package_all() {
    local work=$1 dist=$2
    git -C "$ROOT" rev-parse --verify -q HEAD >/dev/null ||
        { echo "scripts/package: $ROOT is not a git checkout with a commit to package" >&2; return 2; }
    local commit
    commit=$(git -C "$ROOT" rev-parse HEAD)
    if [ -n "$(git -C "$ROOT" status --porcelain --untracked-files=no)" ]; then
        log "uncommitted changes are left out: packaging commit $commit as it is"
    fi
    export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct HEAD)}"
    export TZ=UTC LC_ALL=C

    rm -rf "$work"
    mkdir -p "$work/source" "$dist"
    git -C "$ROOT" archive --format=tar "$commit" | tar -x -C "$work/source"

    log "package: Linux build of $commit"
    PACKAGE_EXTRA_TARGETS=()
    package_build "$work" linux "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=-static -s"
    log "package: Windows build of $commit"
    PACKAGE_EXTRA_TARGETS=(Seqwright)
    # No time stamp in the PE header; the toolchain's -static stays.
    package_build "$work" windows -DCMAKE_TOOLCHAIN_FILE="$work/source/cmake/mingw-i686.cmake" \
        "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s -Wl,--no-insert-timestamp"

    log "package: the page of $commit"
    package_build_web "$work"

    local version
    version=$(cat "$work/linux/version.txt")
    if [ "$version" != "$(cat "$work/windows/version.txt")" ]; then
        echo "scripts/package: the builds disagree on the version" >&2
        return 1
    fi
    local readme="$work/README.txt"
    awk -f "$work/source/scripts/lib/readme-text.awk" "$work/source/README.md" >"$readme"

    local stage="$work/stage"
    local windows="seqwright-$version-windows-x86" linux="seqwright-$version-linux-x86_64"
    mkdir -p "$stage/$windows" "$stage/$linux"
    local html="$work/web/page/seqwright.html"
    cp "$work/windows/ui/Seqwright.exe" "$work/windows/cli/seqwright-cli.exe" "$html" "$stage/$windows/"
    sed 's/$/\r/' "$readme" >"$stage/$windows/README.txt"
    cp "$work/linux/cli/seqwright-cli" "$work/linux/cli/seqwright-cli.1" "$readme" "$html" "$stage/$linux/"
    package_sums "$stage/$windows" '\r'
    package_sums "$stage/$linux" ''
    package_normalise "$stage/$windows" "$stage/$windows"/* "$stage/$linux" "$stage/$linux"/*

    local zip tar
    zip=$(package_zip_name "$version")
    tar=$(package_tar_name "$version")
    rm -f "$work/$zip" "$work/$tar"
    # Members in name order, no extra fields (Unix times and owners); the
    # DOS times are in TZ's local time, UTC here.
    (cd "$stage" && find "$windows" -type f | sort | zip -q -X -D -9 "$work/$zip" -@)
    (cd "$stage" && tar --sort=name --format=gnu --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 \
        --numeric-owner -cf - "$linux" | gzip -9 -n >"$work/$tar")

    local page
    page=$(package_html_name "$version")
    cp "$work/$zip" "$work/$tar" "$dist/"
    cp "$html" "$dist/$page"
    touch -d "@$SOURCE_DATE_EPOCH" "$dist/$page"
    (cd "$dist" && sha256sum "$zip" "$tar" "$page" >SHA256SUMS)
    log "package: $dist/$zip ($(stat -c %s "$dist/$zip") bytes)"
    log "package: $dist/$tar ($(stat -c %s "$dist/$tar") bytes)"
    log "package: $dist/$page ($(stat -c %s "$dist/$page") bytes)"
    sed 's/^/   /' "$dist/SHA256SUMS" >&2
}
