# Names and source text beyond the PC character set arrive in the terminal as
# the characters they are: an assembled program whose comments (its source
# text, which the map carries) are Cyrillic, Greek, German, a euro sign and
# two ideographs, stepped in the extended view at 132x43. The terminal shows
# exactly what a scripted run of that size dumps (each ideograph, two columns
# wide, a '?'), with the Cyrillic and Greek themselves; where the locale is
# not UTF-8, a '?' stands for each character beyond ASCII.
source "$(dirname "$0")/lib.bash"

ASM=$(dirname "$BIN")/jvmstep-asm
[ -x "$ASM" ] || { echo "SKIP: no jvmstep-asm beside the program" >&2; exit 0; }
cat >prog.s <<'SOURCE'
        sipush 7      ; Привет εμβαδόν Größe € 名前
        istore 4      ; ширина
halt:   goto halt
SOURCE
"$ASM" prog.s -o prog.img >/dev/null || fail "jvmstep-asm could not assemble the program"

# model KEYS: what a scripted run of KEYS shows at 132x43, blanks at the
# rows' ends left out as the terminal's capture leaves them.
model() { "$BIN" --keys "$1" --extended --size 132x43 --screen prog.img | sed "s/ *\$//"; }

# whole KEYS WHAT: waits until the whole terminal shows model KEYS.
whole() {
    local want
    want=$(model "$1")
    whole_is "$want" "the model's screen for $2"
}

shell 132 43
start "--extended prog.img"
press Enter
whole '\r' "the first step"
# Row 4: the line's text, a character a column, the dashes after it where
# they stand in the model.
row4=$(screen | sed -n 4p)
[ "${row4:0:80}" = "-- prog.s:2  istore 4      ; ширина $(printf -- '-%.0s' $(seq 44))" ] ||
    fail "row 4 is not the source line, a character a column: '${row4:0:80}'"
# (The panel cuts the line after a word where it does not fit: its first
# words, and the mark.)
screen | grep -q "sipush 7      ; Привет εμβαδόν\.\.\." || fail "the source panel lacks the first line's characters"
press Enter
whole '\r\r' "the second step"
# The next line is shorter: the dashes are back where the Cyrillic stood.
row4=$(screen | sed -n 4p)
[ "${row4:0:80}" = "-- prog.s:3  halt:   goto halt $(printf -- '-%.0s' $(seq 49))" ] ||
    fail "row 4 is not the next, shorter line: '${row4:0:80}'"
press Escape
wait_for "Are you sure" "the question before leaving"
type_ y
ended 0

# Where the locale is not UTF-8: a '?' a character beyond ASCII, the columns
# as they are.
shell 132 43 tmux-256color C
start "--extended prog.img"
press Enter
wait_for '^-- prog\.s:2  istore 4      ; \?\?\?\?\?\? -{44}( |$)' "row 4 with a '?' for each character"
press Escape
wait_for "Are you sure" "the question before leaving"
type_ y
ended 0
