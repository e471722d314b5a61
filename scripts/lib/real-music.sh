# Songs people sequenced, for the figures: Debian's openttd-openmsx, fetched
# into build/ (never into the tree) when missing.

REAL_MUSIC="$ROOT/build/real-music"
REAL_MUSIC_SONGS="$REAL_MUSIC/out/usr/share/games/openttd/baseset/openmsx"

fetch_real_music() {
    compgen -G "$REAL_MUSIC_SONGS/*.mid" >/dev/null && return 0
    log "fetching the songs of openttd-openmsx into $REAL_MUSIC"
    mkdir -p "$REAL_MUSIC"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    (
        cd "$REAL_MUSIC" &&
        { apt-get download openttd-openmsx >/dev/null 2>&1 ||
          { "${sudo[@]}" apt-get update -qq && apt-get download openttd-openmsx >/dev/null; }; }
    ) || return 1
    local deb
    deb=$(ls -t "$REAL_MUSIC"/openttd-openmsx_*.deb | head -n 1)
    dpkg-deb -x "$deb" "$REAL_MUSIC/out"
    compgen -G "$REAL_MUSIC_SONGS/*.mid" >/dev/null
}
