# The screen in a real terminal: the frame after loading and after one step,
# every text, colour and cursor state as the screen model has them, with 16,
# 8 and no terminal colours and without a UTF-8 locale.
source "$(dirname "$0")/lib.bash"

image nops.img  # all zeros: NOP after NOP

# 16 colours, UTF-8.
shell
start nops.img
shows '' nops.img "the frame after loading"
colours '' nops.img "the frame after loading"
screen | sed -n 5p | grep -q '^ pc: 0 .* sp:  15000$' || fail "row 5 does not show pc 0 and sp 15000"
screen | sed -n 9p | grep -q '^0:    →00 ' || fail "the memory marker is not at row 9, column 7"
screen | sed -n 13p | grep -q '15000: →--$' || fail "the stack marker does not point at 15000"
screen | sed -n 25p | grep -q '^ *nops.img$' || fail "row 25 does not show the file name"
[ "$(cursor | cut -d' ' -f1)" = 0 ] || fail "the cursor is shown while the key loop waits"

press Enter
wait_for '^ pc: 1 ' "pc 1 after Enter on a NOP"
shows '\r' nops.img "one Enter on a NOP"
colours '\r' nops.img "one Enter on a NOP"
screen | sed -n 1p | grep -q '^ *NOP$' || fail "row 1 does not show the mnemonic NOP"
[ -n "$(screen | sed -n 2p)" ] || fail "row 2 shows no description"

# Arrows and function keys are keys without a character: the memory window
# keys move the window, a function key does nothing, and none of them steps.
press Up F1 Home PageDown
press Enter
shows '\r\[Up]\[F1]\[Home]\[PgDn]\r' nops.img "arrows and function keys, then Enter"
screen | sed -n 5p | grep -q '^ pc: 2 ' || fail "a key without a character was taken for something"
leave
ended 0

# 8 colours: the bright ones come out bold.
shell 80 25 screen
start nops.img
shows '' nops.img "the frame with 8 colours"
colours '' nops.img "the frame with 8 colours"
tm capture-pane -p -e -t "$SESSION" | sed -n 24p | grep -q $'\e\\[1m\e\\[36mG: Go' ||
    fail "with 8 colours the light cyan legend is not bold cyan"
leave
ended 0

# No colours: every text still shows.
shell 80 25 vt220
start nops.img
press Enter
shows '\r' nops.img "a step without colours"
leave
ended 0

# No UTF-8: the marker is the terminal's line-drawing arrow (tmux keeps it as
# the line-drawing set's '+', shifted out with SO and back in with SI).
shell 80 25 tmux-256color C
start nops.img
MARKER=+
shows '' nops.img "the frame without a UTF-8 locale"
colours '' nops.img "the frame without a UTF-8 locale"
tm capture-pane -p -e -t "$SESSION" | sed -n 9p | grep -q $'^[^+]*\016+' ||
    fail "without UTF-8 the memory marker is not the line-drawing arrow"
MARKER='→'
leave
ended 0
echo "PASS"
