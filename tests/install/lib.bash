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

# The project's version, as the top-level CMakeLists.txt states it.
VERSION=$(sed -n 's/^project(jvmstep VERSION \([0-9.]*\) .*/\1/p' "$SRC/CMakeLists.txt")
[ -n "$VERSION" ] || fail "no version in CMakeLists.txt"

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

# installedfiles: every file an install puts under its prefix, one a line,
# sorted: the programs, the manual pages, the completion, the Vim files and
# the examples with their maps (the Java ones' images where the build had javac).
installedfiles() {
    local list="bin/jvmstep
bin/jvmstep-asm
share/bash-completion/completions/jvmstep
share/bash-completion/completions/jvmstep-asm
share/man/man1/jvmstep-asm.1.gz
share/man/man1/jvmstep.1.gz
share/vim/vimfiles/ftdetect/jsm.vim
share/vim/vimfiles/syntax/jsm.vim" source name
    for source in "$SRC"/examples/*.jsm; do
        name=$(basename "$source" .jsm)
        list+=$'\n'"share/jvmstep/examples/$name.img"$'\n'"share/jvmstep/examples/$name.jsm"
        list+=$'\n'"share/jvmstep/examples/$name.map"
    done
    for source in "$SRC"/examples/java/*.java; do
        name=$(basename "$source" .java)
        list+=$'\n'"share/jvmstep/examples/java/$name.java"
        [ -f "$BUILD/examples/java/$name.img" ] &&
            list+=$'\n'"share/jvmstep/examples/java/$name.img"$'\n'"share/jvmstep/examples/java/$name.map"
    done
    echo "$list" | LC_ALL=C sort
}
