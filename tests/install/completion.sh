# The bash completion of both programs, sourced into a bash without the
# bash-completion package and called as bash calls it (COMP_WORDS and
# COMP_CWORD, with '=' breaking words as bash breaks them): options, the forms
# of --screen and --trace, nothing where a value of the user's goes, and file
# names of the right kind (images for jvmstep, sources and class files for
# jvmstep-asm, anything after -o), directories always, odd names whole.
source "$(dirname "$0")/lib.bash"

mkdir -p "$WORK/files/sub" "$WORK/files/odd name"
cd "$WORK/files"
touch a.img b.jsm C.class d.txt notes.img.txt sub/x.img sub/y.jsm "odd name/z.img" "with space.img"

# complete FUNCTION WORD...: what FUNCTION offers for the last WORD, sorted,
# one a line (an empty WORD is a Tab after a blank).
complete_() {
    local fn=$1
    shift
    bash --norc --noprofile -c '
        source "$1/jvmstep"; source "$1/jvmstep-asm"
        fn=$2; shift 2
        COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMPREPLY=()
        "$fn"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$SRC/dist/bash-completion" "$fn" "$@" | sed '/^$/d' | LC_ALL=C sort
}

# expect WANT FUNCTION WORD...: WANT holds the offers, separated by '|'.
expect() {
    local want=$1 got
    shift
    got=$(complete_ "$@" | paste -sd'|')
    [ "$got" = "$want" ] || fail "completing '${*:2}' offers '$got', not '$want'"
}

expect 'a.img|odd name|sub|with space.img' _jvmstep jvmstep ''
expect 'a.img' _jvmstep jvmstep a
expect 'sub/x.img' _jvmstep jvmstep sub/
expect 'odd name' _jvmstep jvmstep od
expect 'a.img|odd name|sub|with space.img' _jvmstep jvmstep --keys '\r' --screen ''
expect '--screen|--screen=html|--screen=json|--screen=svg|--screen=text|--size|--steps' _jvmstep jvmstep --s
expect '--|--check|--extended|--help|--input|--json|--keys|--map|--open|--output|--predict|--run-limit|--screen|--screen=html|--screen=json|--screen=svg|--screen=text|--size|--steps|--trace|--trace=json|--version' \
    _jvmstep jvmstep -
# --check takes any file (an expected text, a test file, programs), --open a program.
expect 'C.class|a.img|b.jsm|d.txt|notes.img.txt|odd name|sub|with space.img' _jvmstep jvmstep --check ''
expect 'C.class|a.img|b.jsm|odd name|sub|with space.img' _jvmstep jvmstep --check x --open ''
expect 'html|json|svg|text' _jvmstep jvmstep --screen =
expect 'json' _jvmstep jvmstep --screen = j
expect 'json' _jvmstep jvmstep --trace = ''
expect '--screen=json' _jvmstep jvmstep --screen=j  # where '=' does not break words
expect '' _jvmstep jvmstep --keys ''
expect '' _jvmstep jvmstep --steps ''
expect '' _jvmstep jvmstep --run-limit ''
expect '' _jvmstep jvmstep --keys '\r' --size ''
expect 'odd name|sub' _jvmstep jvmstep --output --map ''  # maps (*.map) and directories
expect '--open|--output' _jvmstep jvmstep --o
expect 'a.img|odd name|sub|with space.img' _jvmstep jvmstep -- ''

expect 'C.class|b.jsm|odd name|sub' _jvmstep_asm jvmstep-asm ''
expect 'sub/y.jsm' _jvmstep_asm jvmstep-asm sub/
expect 'a.img|odd name|sub|with space.img' _jvmstep_asm jvmstep-asm --dis ''
expect 'C.class|a.img|b.jsm|d.txt|notes.img.txt|odd name|sub|with space.img' _jvmstep_asm jvmstep-asm b.jsm -o ''
expect '--|--arg|--dis|--help|--method|--no-map|--seed|--source|--supported|--version|-o' _jvmstep_asm jvmstep-asm -
expect '--method' _jvmstep_asm jvmstep-asm C.class --m
expect '' _jvmstep_asm jvmstep-asm C.class --method ''
expect '' _jvmstep_asm jvmstep-asm C.class --arg ''
expect '' _jvmstep_asm jvmstep-asm C.class --seed ''
expect 'C.class|b.jsm|odd name|sub' _jvmstep_asm jvmstep-asm C.class --source --method main -o x.jsm --arg 0=1 -- ''

# Each file stands alone, and binds its program's name.
for p in jvmstep jvmstep-asm; do
    spec=$(bash --norc --noprofile -c 'source "$1"; complete -p "$2"' _ "$SRC/dist/bash-completion/$p" "$p") ||
        fail "sourcing the completion of $p alone binds nothing"
    [ "$spec" = "complete -F _${p//-/_} $p" ] || fail "the completion of $p binds '$spec'"
done
echo "PASS"
