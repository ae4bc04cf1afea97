# scripts/deps.sh brings every command that the build, the tests, the install
# and package recipes and fuzz/run.sh call: the package that holds each one
# here is one that deps.sh names, or one of their dependencies, or one that
# every Debian system has (Essential, or of priority required). So is the libFuzzer runtime that
# fuzz/run.sh links.
source "$(dirname "$0")/lib.bash"
need dpkg dpkg-query apt-cache

mapfile -t packages < <(bash "$SRC/scripts/deps.sh" --list)
[ ${#packages[@]} -gt 0 ] || fail "scripts/deps.sh --list names no package"
# Every package the named ones bring, through their hard dependencies.
brought=$(apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "${packages[@]}" 2>/dev/null | grep -v '^ ' | sed 's/:.*//' | LC_ALL=C sort -u)

# owner FILE: the package that holds FILE (through its links), or nothing.
owner() {
    local real
    real=$(readlink -f "$1")
    for path in "$real" "/bin/${real#/usr/bin/}" "$1"; do
        dpkg -S "$path" 2>/dev/null | sed -n '1s/:.*//p' | sed 's/, .*//' && return
    done
}

# provided WHAT FILE: FILE's package is brought by deps.sh or is essential.
provided() {
    local package
    package=$(owner "$2")
    [ -n "$package" ] || fail "$1 ($2) belongs to no Debian package here"
    grep -qx "$package" <<<"$brought" && return
    case "$(dpkg-query -W -f='${Essential} ${Priority}' "$package" 2>/dev/null)" in
        yes\ * | *\ required) return ;;
    esac
    fail "$1 comes from $package, which scripts/deps.sh does not install"
}

# The commands, by who calls them.
commands=(
    cmake ninja g++ c++ ctest             # the build and scripts/test.sh
    javac java javap                      # the Java examples and tests/test_java
    clang++                               # fuzz/run.sh
    tmux stty                             # tests/terminal
    timeout setpriv test                  # tests/test_badinput
    cpack dpkg-deb dpkg-shlibdeps file    # tests/install/deb.sh (cpack runs file)
    man gzip cmp diff awk apt-cache       # tests/install
    emcc emcmake chromium chromedriver    # scripts/build-web.sh and tests/web
)
for c in "${commands[@]}"; do
    path=$(command -v "$c") || fail "$c is not installed (bash scripts/deps.sh installs it)"
    [ "${path:0:1}" = / ] || path=$(type -P "$c") || fail "$c is not a program here"
    provided "$c" "$path"
done

# The runtimes that clang's -fsanitize=fuzzer links.
resources=$(clang++ -print-resource-dir)
for runtime in fuzzer asan ubsan_standalone; do
    lib="$resources/lib/linux/libclang_rt.$runtime-$(uname -m).a"
    [ -f "$lib" ] || fail "clang's $runtime runtime is not installed ($lib)"
    provided "clang's $runtime runtime" "$lib"
done
echo "PASS"
