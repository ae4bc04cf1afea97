# Terminals the screen has to fit: at 80x24 every row the frame draws shows
# (rows 1 to 21, then the empty row 23 in the gap, then rows 24 and 25), and
# the cursor of a prompt stands where it belongs; at 79x24 and 80x23 the size
# notice stands and says that Ctrl-C leaves; a terminal that cannot place the
# cursor (TERM=dumb) is refused with one line and status 2, like a terminal
# type that does not exist.
source "$(dirname "$0")/lib.bash"

# bipush 5, sipush 258, iadd, then a loop on itself: the report, the code
# bytes, the stack and the memory panel all have something to show.
image prog.img 10 05 11 01 02 60 A7 00 06

# on24 KEYS WHAT: waits until the 24 rows show the model's rows 1-21, 23, 24
# and 25 after KEYS, and the cursor as the model has it (its row moved up by
# one below the gap).
on24() {
    local want deadline=$((SECONDS + TIMEOUT))
    want=$(model "$1" prog.img | sed -n '1,21p;23,25p')
    while [ "$(screen | head -n 24)" != "$want" ]; do
        if [ $SECONDS -ge $deadline ]; then
            diff <(echo "$want") <(screen | head -n 24) >&2 || true
            fail "the 80x24 terminal does not show rows 1-21, 23, 24 and 25 of the model for $2 (< model, > terminal)"
        fi
        sleep 0.02
    done
    [ "$(model "$1" prog.img | sed -n 22p)" = "" ] || fail "row 22 of the model is not empty for $2"
    local json visible x y want_cursor got
    json=$("$BIN" --keys "$1" --screen=json prog.img)
    visible=$(echo "$json" | grep -o '"cursor_visible": [a-z]*' | grep -o '[a-z]*$')
    x=$(echo "$json" | grep -o '"cursor": \[[0-9]*, [0-9]*\]' | grep -o '[0-9]*, ' | tr -d ', ')
    y=$(echo "$json" | grep -o '"cursor": \[[0-9]*, [0-9]*\]' | grep -o ' [0-9]*\]' | tr -d ' ]')
    if [ "$visible" = true ]; then
        [ "$y" -le 21 ] || y=$((y - 1))
        want_cursor="1 $((x - 1)) $((y - 1))"
    else
        want_cursor=0
    fi
    deadline=$((SECONDS + TIMEOUT))
    while :; do
        got=$(cursor)
        [ "$visible" = true ] || got=${got%% *}
        [ "$got" = "$want_cursor" ] && break
        [ $SECONDS -lt $deadline ] || fail "cursor for $2 at 80x24: want '$want_cursor', the terminal has '$got'"
        sleep 0.02
    done
}

# 80x24: the program runs, and nothing of its screen is lost.
shell 80 24
start prog.img
on24 '' "the frame after loading"
[ "$(screen | sed -n 24p | sed 's/^ *//')" = prog.img ] || fail "row 24 does not show the file name (model row 25)"
press Enter
press Enter
press Enter
on24 '\r\r\r' "three steps"
screen | sed -n 1p | grep -q '^ *IADD$' || fail "row 1 does not show IADD after three steps"
type_ g
on24 '\r\r\rg' "the address prompt, with its cursor"
type_ 16
press Enter
on24 '\r\r\rg16\r' "the memory window moved to 16"
press Escape
on24 '\r\r\rg16\r\e' "the question after Esc"
type_ y
ended 0

# The extended view at 80x24: its narration (model row 22) fills the gap, so
# the terminal shows model rows 1 to 22, 24 and 25; X switches the view, and
# the gap with it.
extended24() {
    local want deadline=$((SECONDS + TIMEOUT))
    want=$("$BIN" $3 --keys "$1" --screen prog.img | sed "s/ *\$//; s/→/$MARKER/g" | sed -n "$4")
    while [ "$(screen | head -n 24)" != "$want" ]; do
        if [ $SECONDS -ge $deadline ]; then
            diff <(echo "$want") <(screen | head -n 24) >&2 || true
            fail "the 80x24 terminal does not show the model's rows for $2 (< model, > terminal)"
        fi
        sleep 0.02
    done
}
shell 80 24
start "--extended prog.img"
press Enter
press Enter
press Enter
extended24 '\r\r\r' "three steps in the extended view" --extended '1,22p;24,25p'
screen | sed -n 22p | grep -q '^IADD needs 8 bytes' || fail "the gap row does not show the narration of the IADD"
type_ x
extended24 '\r\r\rx' "the view switched off" --extended '1,21p;23,25p'
screen | sed -n 22p | grep -q '^Step 2 | ' || fail "the gap row does not show the status row once the view is off"
leave
ended 0

# In the extended view at 80x24 the status row takes the gap after a key
# that has something to say (a run's stop, a J, an answer) and while there is
# no step to narrate; the next key gives the gap back to the narration.
gap_shows() {
    local deadline=$((SECONDS + TIMEOUT))
    until screen | sed -n 22p | grep -Eq -- "$1"; do
        [ $SECONDS -lt $deadline ] || fail "the gap row does not show $2: '$(screen | sed -n 22p)'"
        sleep 0.02
    done
}
image endless.img 84 00 01 A7 00 00  # iinc 0 1; goto 0
shell 80 24
start "--extended endless.img"
gap_shows '^Step 0 \| 0 breakpoints \| 0 watches \| H: help$' "the status row before any step"
type_ k3
press Enter
gap_shows '^Step 0 \| 1 breakpoint \| 0 watches \| Breakpoint set at 3$' "the answer to K"
type_ r
gap_shows '^Step 1 \| 1 breakpoint \| 0 watches \| Breakpoint at 3$' "the run's stop reason"
press Enter
gap_shows '^GOTO jumped to 0$' "the narration after the next key"
type_ j1
press Enter
gap_shows '^Step 1 of 2 \| 1 breakpoint \| 0 watches \| At step 1$' "where J went"
press Down
gap_shows '^IINC added 1 to local 0' "the narration after the next key"
# A name after O that does not open keeps the machine: its reason takes the gap.
type_ o
type_ y
type_ nosuch.img
press Enter
gap_shows "^Step 1 \\| Cannot open 'nosuch.img': No such file or directory" "why the name did not open"
press Down
gap_shows '^IINC added 1 to local 0' "the narration after the next key"
leave
ended 0

# Smaller than 80x24: the notice stands, says how to leave, and Ctrl-C does.
for size in "79 24" "80 23"; do
    set -- $size
    shell "$1" "$2"
    start_nowait prog.img
    wait_for "The terminal is ${1}x${2}; jvmstep needs at least 80x24\\." "the size notice at ${1}x${2}"
    wait_for "Please make it larger, or press Ctrl-C to leave\\." "the notice's way out at ${1}x${2}"
    press Enter  # not taken while the notice stands
    screen | grep -q 'G: Go to memory' && fail "the frame shows at ${1}x${2}"
    press C-c
    ended 130
done

# 80x24 reached from 80x25 while running: redrawn without the notice, and back.
shell 80 25
start prog.img
press Enter
tm resize-window -t "$SESSION" -x 80 -y 24
on24 '\r' "one step, then the terminal made 80x24"
tm resize-window -t "$SESSION" -x 80 -y 25
shows '\r' prog.img "the terminal made 80x25 again"
leave
ended 0

# Terminals that cannot show the screen: refused at once with the same line
# and status, the terminal untouched.
for term in dumb no-such-terminal; do
    shell 80 25 "$term"
    start_nowait prog.img
    wait_for "^status=[0-9]+" "the end of the program under TERM=$term"
    screen | grep -q "^status=2$" || fail "TERM=$term did not end with status 2"
    # (the line is longer than the pane: -J joins what the terminal wrapped)
    tm capture-pane -p -J -t "$SESSION" | grep -q "^jvmstep: cannot use this terminal (TERM=$term): its type is unknown or it cannot place the cursor; --keys KEYS runs without one$" ||
        fail "TERM=$term was not refused with its one line"
done
echo "PASS"
