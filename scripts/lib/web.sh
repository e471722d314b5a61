# The page in the browser: the engine built with emscripten, the two forms
# of the page (the served folder and the one file seqwright.html) and their
# tests, under node and in headless Chromium. Sourced after common.sh.

BUILD_WEB="$ROOT/build/web"
WEB_PACKAGES=(emscripten nodejs chromium)

# Debian's packages, then the page's npm packages as the lock pins them.
ensure_web_packages() {
    ensure_packages "${NATIVE_PACKAGES[@]}" "${WEB_PACKAGES[@]}"
    ensure_npm_packages
}

# web/'s npm packages as the lock pins them (node and npm first).
ensure_npm_packages() {
    ensure_packages nodejs
    # Debian's npm is a package of its own; a nodejs from elsewhere brings its
    # npm along, and Debian's would clash with it.
    command -v npm >/dev/null || ensure_packages npm
    local web="$ROOT/web"
    if ! cmp -s "$web/package-lock.json" "$web/node_modules/.seqwright-lock.json"; then
        log "installing the page's npm packages"
        (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
        cp "$web/package-lock.json" "$web/node_modules/.seqwright-lock.json"
    fi
}

# emscripten's optimiser runs under node and needs Debian's node modules.
web_emcmake() { NODE_PATH=/usr/share/nodejs emcmake "$@"; }

# Builds the engine of the sources in $1 into $2; further arguments go to CMake.
build_web_engine() {
    local source=$1 build=$2
    shift 2
    web_emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DSEQWRIGHT_BUILD_TESTS=OFF -DSEQWRIGHT_BUILD_BENCHMARKS=OFF "$@" >/dev/null
    NODE_PATH=/usr/share/nodejs cmake --build "$build" --target seqwright-engine seqwright-engine-single
}

# Both forms of a page (web/page, or the folder given) from the engine in
# build/web/engine, into the folder given.
build_web_forms() {
    local out=$1 page=${2:-$ROOT/web/page}
    node "$ROOT/web/tools/build.mjs" --engine "$BUILD_WEB/engine/web" --page "$page" --out "$out"
}

# The engine, the page's two forms in build/web (site/, seqwright.html) and
# those of the worker's test page in build/web/probe.
build_web() {
    ensure_web_packages
    build_web_engine "$ROOT" "$BUILD_WEB/engine"
    # The page itself is written beside the engine's side; until it is in
    # the tree, the worker's test page stands alone.
    if [ -f "$ROOT/web/page/index.html" ]; then
        build_web_forms "$BUILD_WEB"
    else
        log "web/page/index.html is not there yet: only the worker's test page is built"
    fi
    build_web_forms "$BUILD_WEB/probe" "$ROOT/web/tests/worker-probe"
}

# Every suite of web/tests (node's own test runner); needs the native build's
# seqwright-cli, the reference.
run_web_tests() {
    # playwright-core declares node 20 or later; Debian 12's own nodejs is 18.
    local major
    major=$(node -p 'process.versions.node.split(".")[0]')
    if [ "$major" -lt 20 ]; then
        echo "the web tests need node 20 or later (playwright-core); this is node $(node --version)" >&2
        return 1
    fi
    SEQWRIGHT_CLI="$BUILD_NATIVE/cli/seqwright-cli" SEQWRIGHT_WEB_ENGINE="$BUILD_WEB/engine/web" \
        SEQWRIGHT_WEB_BUILD="$BUILD_WEB" SEQWRIGHT_WEB_PROBE="$BUILD_WEB/probe" \
        SEQWRIGHT_CHROMIUM=/usr/bin/chromium \
        node --test "$ROOT"/web/tests/*.test.mjs
}
