# cmake --install into a scratch prefix (DESTDIR): every file lands where it
# belongs, and what landed works from there: both programs, the examples
# (the installed sources assemble to the installed images, which run), the
# manual pages (they format without a warning, have their sections, and name
# every option the programs' --help names), the bash completion and the Vim
# file type.
source "$(dirname "$0")/lib.bash"
need cmake man gzip

prefix=/opt/jvmstep-test
root=$WORK/root
DESTDIR=$root cmake --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
top=$root$prefix

got=$(cd "$top" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
want=$(installedfiles)
[ "$got" = "$want" ] || { diff <(echo "$want") <(echo "$got") >&2 || true; fail "the installed files differ (< wanted, > installed)"; }
[ "$(find "$root" -type f | wc -l)" = "$(echo "$want" | wc -l)" ] || fail "something was installed outside the prefix"
for p in jvmstep jvmstep-asm; do
    [ -x "$top/bin/$p" ] || fail "bin/$p is not executable"
done

# The programs run from the prefix.
[ "$("$top/bin/jvmstep" --version)" = "jvmstep $VERSION" ] || fail "the installed jvmstep does not tell its version"
[ "$("$top/bin/jvmstep-asm" --version)" = "jvmstep-asm $VERSION" ] || fail "the installed jvmstep-asm does not tell its version"
for page in jvmstep jvmstep-asm; do
    title=$(gzip -dc "$top/share/man/man1/$page.1.gz" | grep "^\.TH ")
    [[ "$title" == *" \"jvmstep $VERSION\" "* ]] ||
        fail "the manual page $page.1 does not name version $VERSION"
done
examples=$top/share/jvmstep/examples
for source in "$examples"/*.jsm; do
    image=${source%.jsm}.img
    "$top/bin/jvmstep-asm" "$source" -o "$WORK/again.img" || fail "the installed $(basename "$source") does not assemble"
    cmp -s "$WORK/again.img" "$image" || fail "$(basename "$image") is not the image of $(basename "$source")"
    cmp -s "$WORK/again.map" "${source%.jsm}.map" || fail "$(basename "${source%.jsm}.map") is not the map of $(basename "$source")"
done
# A translated Java example prints through its installed map as java would.
if [ -f "$examples/java/Sum.img" ]; then
    [ -f "$examples/java/Sum.map" ] || fail "the installed Sum.img has no map beside it"
    out=$("$top/bin/jvmstep" --output "$examples/java/Sum.img" 2>&1) || fail "the installed Sum.img does not run: $out"
    [ "$out" = 55 ] || fail "the installed Sum.img prints '$out' through its map, not java's 55"
fi
screen=$("$top/bin/jvmstep" --keys '\r' --screen "$examples/01-constants.img")
echo "$screen" | sed -n 1p | grep -q 'ICONST_2' || fail "the installed first example does not step: $(echo "$screen" | head -3)"

# The manual pages.
for page in jvmstep jvmstep-asm; do
    file=$top/share/man/man1/$page.1.gz
    gzip -t "$file" || fail "$page.1.gz is not a gzip file"
    manual "$file" "$WORK/$page.txt"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
        grep -q "^$section\$" "$WORK/$page.txt" || fail "the page $page has no section $section"
    done
    head -1 "$WORK/$page.txt" | grep -q "^${page^^}(1) " || fail "the page $page is not in section 1: $(head -1 "$WORK/$page.txt")"
    # Every option the program itself lists.
    for option in $("$top/bin/$page" --help | grep -o -- ' --\?[a-z][a-z-]*' | sort -u); do
        grep -q -- "$option" "$WORK/$page.txt" || fail "the page $page does not mention $option, which --help lists"
    done
done
# The keys and the exit statuses of jvmstep, and what jvmstep-asm takes.
text=$(tr -s ' \n' ' ' <"$WORK/jvmstep.txt")
for words in "Enter Run the instruction" "Where:" "Are you sure?[y/n]" "Break at:" "Watch:" "Step:" \
    "Backspace, Delete, B" "Page Up, Page Down" "Home" "--extended" "--run-limit N" "\\[PgUp]" \
    "cursor_visible" "bit 7 (128)" "0 Esc and y" "1 No image" "2 Wrong parameters" "3 A step of --trace" \
    "129, 130, 143"; do
    [[ $text == *"$words"* ]] || fail "the page jvmstep does not say '$words'"
done
text=$(tr -s ' \n' ' ' <"$WORK/jvmstep-asm.txt")
for words in "--method NAME" "--source" "--arg N=VALUE" "jvmstep-asm Sum.class -o sum.img" "warning" \
    "did you mean"; do
    [[ $text == *"$words"* ]] || fail "the page jvmstep-asm does not say '$words'"
done

# The completion, as installed, answers for both programs.
out=$(cd "$examples" && bash --norc --noprofile -c '
    source "$1/jvmstep"; source "$1/jvmstep-asm"
    COMP_WORDS=(jvmstep 01-con); COMP_CWORD=1; _jvmstep; echo "${COMPREPLY[*]}"
    COMP_WORDS=(jvmstep-asm 07); COMP_CWORD=1; _jvmstep_asm; echo "${COMPREPLY[*]}"
' _ "$top/share/bash-completion/completions")
[ "$out" = $'01-constants.img\n07-tableswitch.jsm' ] || fail "the installed completion answers '$out'"

# Vim: *.jsm files get the type and its highlighting (where this vim has syntax).
if command -v vim >/dev/null && vim --version | grep -q '+syntax'; then
    cat >"$WORK/check.vim" <<VIM
filetype on
syntax on
edit $examples/02-counting-loop.jsm
redir! > $WORK/vim.out
echo &filetype
call cursor(search('^loop:'), 1)
echo synIDattr(synID(line('.'), 1, 1), 'name')
echo synIDattr(synID(line('.'), match(getline('.'), 'iload') + 1, 1), 'name')
echo synIDattr(synID(line('.'), match(getline('.'), ';') + 1, 1), 'name')
redir END
qa!
VIM
    HOME=$WORK vim -Nu NONE -i NONE -es --cmd "set rtp^=$top/share/vim/vimfiles" -S "$WORK/check.vim" </dev/null || true
    [ "$(echo $(cat "$WORK/vim.out"))" = "jsm jsmLabel jsmMnemonic jsmComment" ] ||
        fail "vim does not highlight a .jsm file as jvmstep assembly: $(cat "$WORK/vim.out")"
else
    echo "vim with syntax highlighting is not installed: the Vim files were only checked to be in place"
fi
echo "PASS"
