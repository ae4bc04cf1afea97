# A terminal resized from 80x25 to 132x43 shows the panels at once beside
# and below the unchanged 80x25 screen, exactly as a scripted run of that
# size draws them (--size); a step redraws them; resized back to 80x25 it
# shows the 80x25 screen alone again; and the terminal is left as it was.
source "$(dirname "$0")/lib.bash"

# A call and a print, in assembly with the map jvmstep-asm writes beside the
# image, so the panels have source lines, a call and output to show. Without
# the assembler (a test run of the program alone) the same bytes, mapless.
ASM=$(dirname "$BIN")/jvmstep-asm
cat >prog.s <<'SOURCE'
        sipush 7
        istore 4
        iinc 4 1
        iload 4
        invokeinterface
        jsr twice
halt:   goto halt
twice:  astore 20
        aload 20
        ret
SOURCE
if [ -x "$ASM" ]; then
    "$ASM" prog.s -o prog.img >/dev/null || fail "jvmstep-asm could not assemble the program"
    [ -s prog.map ] || fail "jvmstep-asm wrote no map"
else
    image prog.img 11 00 07 36 04 84 04 01 15 04 B9 A8 00 06 A7 00 0E 3A 14 19 14 A9
fi

# resize COLS ROWS: the window is that size.
resize() {
    tm resize-window -t "$SESSION" -x "$1" -y "$2"
    local deadline=$((SECONDS + TIMEOUT))
    until [ "$(tm display -p -t "$SESSION" '#{window_width}x#{window_height}')" = "$1x$2" ]; do
        [ $SECONDS -lt $deadline ] || fail "tmux did not resize the window to $1x$2"
        sleep 0.02
    done
}

# whole KEYS SIZE WHAT: waits until the whole terminal shows what a scripted
# run of KEYS at SIZE shows.
whole() {
    local want
    want=$("$BIN" --keys "$1" --size "$2" --screen prog.img | sed "s/ *\$//")
    whole_is "$want" "the $2 model's screen for $3"
}

shell 80 25
start prog.img
press Enter
press Enter
shows '\r\r' prog.img "two steps at 80x25"

resize 132 43
whole '\r\r' 132x43 "the panels once the terminal is 132x43"
screen | grep -q -- '-- Calls, innermost first' || fail "no calls panel at 132x43"
press Enter
whole '\r\r\r' 132x43 "a step at 132x43"
press Enter
press Enter
press Enter
whole '\r\r\r\r\r\r' 132x43 "the call at 132x43"

# Back to 80x25: the 80x25 screen alone, then a step as ever.
resize 80 25
shows '\r\r\r\r\r\r' prog.img "the screen after growing and shrinking back"
press Enter
shows '\r\r\r\r\r\r\r' prog.img "a step back at 80x25"
# And up again: the panels follow the steps taken meanwhile.
resize 132 43
whole '\r\r\r\r\r\r\r' 132x43 "the panels after a step at 80x25"
resize 80 25
shows '\r\r\r\r\r\r\r' prog.img "80x25 once more"
leave
ended 0
echo "PASS"
