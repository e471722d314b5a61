# Sourced by the shell tests that need permission bits to hold: root ignores
# them, so as root the program runs as the unprivileged user "nobody".
# Gives as_user COMMAND..., own PATH..., a scratch folder $work removed at
# exit, and fail MESSAGE, which counts into $failures.
failures=0

if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "setpriv is missing"; exit 77; }
    as_user() { setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; }
    own() { chown -R nobody:nogroup "$@"; }
else
    as_user() { "$@"; }
    own() { :; }
fi

work=$(mktemp -d)
chmod 755 "$work"
cleanup() { chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
