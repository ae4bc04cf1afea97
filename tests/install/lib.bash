# Sourced by the install suites (bash SUITE.sh SOURCE_DIR BUILD_DIR): the two
# directories, a private scratch directory that goes when the suite ends (so
# that suites run side by side), and fail.
set -euo pipefail

if [ $# -lt 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "usage: bash $0 SOURCE_DIR BUILD_DIR" >&2
    exit 2
fi
SRC=$(cd "$1" && pwd)
BUILD=$(cd "$2" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# need COMMAND...: each command is there, or the suite fails saying which
# package brings it (scripts/deps.sh installs them).
need() {
    local c
    for c in "$@"; do
        command -v "$c" >/dev/null || fail "$c is not installed (bash scripts/deps.sh installs it)"
    done
}

# manual PAGE OUT: PAGE formatted by man as a reader sees it, into OUT;
# fails on any warning of the formatter.
manual() {
    local warnings
    warnings=$(MANWIDTH=80 MANPAGER=cat man --warnings -l "$1" 2>&1 >"$2") || fail "man -l $1 failed: $warnings"
    [ -z "$warnings" ] || fail "the formatter warns about $1: $warnings"
    [ -s "$2" ] || fail "man -l $1 shows nothing"
}
