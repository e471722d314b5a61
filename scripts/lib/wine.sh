# The Windows side: mingw-w64 cross build, and a Wine prefix and X display of
# the build's own for running what it built. Sourced after common.sh.

source "$ROOT/scripts/lib/wine-path.sh"

BUILD_WINDOWS="$ROOT/build/windows"
WINDOWS_PACKAGES=(g++-mingw-w64-i686 mingw-w64-i686-dev wine wine32:i386 wine64 xvfb
                  fonts-wine imagemagick x11-utils)

ensure_windows_packages() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        log "adding the i386 architecture (for wine32)"
        local sudo=()
        [ "$(id -u)" -eq 0 ] || sudo=(sudo)
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    ensure_packages "${NATIVE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}"
}

build_windows() {
    ensure_windows_packages
    cmake -S "$ROOT" -B "$BUILD_WINDOWS" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-i686.cmake" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$ROOT/scripts/lib/wine-run" >/dev/null
    cmake --build "$BUILD_WINDOWS"
}

wine_env() {
    export WINEPREFIX="$BUILD_WINDOWS/wineprefix"
    export WINEARCH=win32
    export WINEDEBUG=-all
    # Debian's wineserver leaves a folder per prefix in TMPDIR: keep it ours.
    export TMPDIR="$BUILD_WINDOWS/tmp"
    mkdir -p "$TMPDIR"
}

XVFB_PID=

# Starts an X server of our own on a free display and exports DISPLAY.
start_xvfb() {
    local fifo="$TMPDIR/xvfb-display.$$"
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    XVFB_PID=$!
    local display
    if ! read -r -t 20 display <"$fifo"; then
        rm -f "$fifo"
        echo "Xvfb did not start" >&2
        return 1
    fi
    rm -f "$fifo"
    export DISPLAY=":$display"
}

# Makes the prefix in WINEPREFIX once; later calls reuse it.
wine_prefix_create() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        log "creating the Wine prefix $WINEPREFIX"
        WINEDLLOVERRIDES="mscoree,mshtml=" timeout 180 wineboot -i >/dev/null 2>&1
        timeout 60 wineserver -w
    fi
}

# Tahoma and MS Sans Serif of fonts-wine, which the windows are designed for.
wine_link_fonts() {
    local fonts="$WINEPREFIX/drive_c/windows/Fonts"
    mkdir -p "$fonts"
    local font
    for font in /usr/share/wine/fonts/*.ttf; do
        if [ -e "$font" ] && [ ! -e "$fonts/$(basename "$font")" ]; then ln -s "$font" "$fonts/"; fi
    done
}

# The tests' prefix, on an X server without a window manager.
wine_prefix_setup() {
    wine_prefix_create
    # Without a window manager Wine must draw its own frames (no 2 s stalls).
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    wine_link_fonts
    timeout 60 wineserver -k || true
    timeout 60 wineserver -p
    # The first program starts Wine's background services, which keep its
    # output handles: start them here, on /dev/null, not on a test's pipe.
    timeout 60 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
}

wine_teardown() {
    [ -n "${WINEPREFIX:-}" ] && timeout 30 wineserver -k >/dev/null 2>&1 || true
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}
