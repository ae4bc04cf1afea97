# cpack -G DEB makes a Debian package of the build: its control fields (name,
# version, architecture, and dependencies that name the ncurses runtime and
# the C and C++ runtimes), its file list (the same files as cmake --install,
# under /usr, owned by root), and its programs and manual page working from
# the unpacked tree, for root and for any other user. The package is made in a scratch directory, so the build
# directory is not written.
source "$(dirname "$0")/lib.bash"
need cpack dpkg-deb dpkg-shlibdeps man

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$WORK"/package/jvmstep_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no jvmstep_*.deb: $(ls "$WORK/package")"
deb=${debs[0]}
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "jvmstep_${VERSION}_$arch.deb" ] || fail "the package is named $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = jvmstep ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$VERSION" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
# Read whole before it is looked at: with pipefail, a reader that stops early
# (head, grep -q) would fail the pipeline by the writer's SIGPIPE.
description=$(field Description)
[[ "${description%%$'\n'*}" == *'JVM bytecode'* ]] || fail "Description: ${description%%$'\n'*}"
depends=$(field Depends)
for runtime in libncursesw6 libtinfo6 libc6 'libstdc++6'; do
    echo "$depends" | tr ',' '\n' | grep -q "^ *$runtime\b" || fail "Depends does not name $runtime: $depends"
done
# Every package it depends on is one this system knows (so apt can resolve it).
for package in $(echo "$depends" | tr ',' '\n' | sed 's/(.*//; s/|.*//' | tr -d ' '); do
    dpkg-query -W "$package" >/dev/null 2>&1 || apt-cache show "$package" >/dev/null 2>&1 ||
        fail "Depends names $package, which no Debian package is"
done
field Recommends | grep -q bash-completion || fail "Recommends: $(field Recommends)"

# The files: the install's, under /usr, all owned by root.
listing=$(dpkg-deb -c "$deb")
files=$(echo "$listing" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | LC_ALL=C sort)
want=$(installedfiles | sed 's|^|usr/|')
[ "$files" = "$want" ] || { diff <(echo "$want") <(echo "$files") >&2 || true; fail "the package's files differ (< wanted, > packaged)"; }
owners=$(echo "$listing" | awk '{print $2}' | sort -u)
[ "$owners" = root/root ] || fail "files in the package are owned by $owners"
echo "$listing" | awk '$1 !~ /^d/ && $6 ~ /usr\/bin\// && $1 !~ /^-rwxr-xr-x/ {bad = 1} END {exit bad}' ||
    fail "the programs are not mode 755: $(echo "$listing" | grep usr/bin/)"

# Unpacked, it works.
dpkg-deb -x "$deb" "$WORK/tree"
[ "$("$WORK/tree/usr/bin/jvmstep" --version)" = "jvmstep $VERSION" ] || fail "the packaged jvmstep does not run"
"$WORK/tree/usr/bin/jvmstep" --keys '\r\r' --screen "$WORK/tree/usr/share/jvmstep/examples/02-counting-loop.img" |
    grep -q '^ pc: 2 ' || fail "the packaged example does not step"
# The installed examples are root's and read-only for everyone else, who
# opens them all the same (for reading: they are never written).
if [ "$(id -u)" = 0 ]; then
    need setpriv
    chmod 755 "$WORK"  # made by mktemp for its owner alone
    example=$WORK/tree/usr/share/jvmstep/examples/01-constants.img
    before=$(stat -c '%U %a %Y' "$example")
    [ "${before% *}" = "root 644" ] || fail "the packaged example is not root's with mode 644: $before"
    out=$(setpriv --reuid=65534 --regid=65534 --clear-groups -- "$WORK/tree/usr/bin/jvmstep" --keys '\r' --screen \
        "$example" 2>&1) || fail "another user cannot open the packaged example: $out"
    echo "$out" | sed -n 1p | grep -q ICONST_2 || fail "the packaged example does not step for another user: $out"
    [ "$(stat -c '%U %a %Y' "$example")" = "$before" ] || fail "the packaged example changed"
fi
"$WORK/tree/usr/bin/jvmstep-asm" "$WORK/tree/usr/share/jvmstep/examples/02-counting-loop.jsm" -o "$WORK/again.img" ||
    fail "the packaged jvmstep-asm does not assemble the packaged example"
cmp -s "$WORK/again.img" "$WORK/tree/usr/share/jvmstep/examples/02-counting-loop.img" ||
    fail "the packaged image is not the image of the packaged source"
manual "$WORK/tree/usr/share/man/man1/jvmstep.1.gz" "$WORK/page.txt"
grep -q '^EXIT STATUS$' "$WORK/page.txt" || fail "the packaged manual page has no EXIT STATUS"
echo "PASS"
