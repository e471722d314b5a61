# The Windows name of a Unix path under Wine, which maps / to Z:. Sourced by
# wine.sh and by the tests that run the Windows build.
wine_path() {
    local path="Z:$1"
    printf '%s' "${path//\//\\}"
}
