# Terminal sizes: smaller than 80x24 gets a centred notice (keys wait for the
# size) until it is made large enough (80x24 itself: fit.sh); a resize while
# running redraws; in a larger terminal the screen stands at the top-left.
source "$(dirname "$0")/lib.bash"

image nops.img
notice='jvmstep needs at least 80x24'

# Started too small.
shell 60 20
start_nowait nops.img
wait_for "The terminal is 60x20; $notice\\." "the size notice"
row=$(screen | grep -n "$notice" | cut -d: -f1)
[ "$row" -ge 8 ] && [ "$row" -le 11 ] || fail "the notice is not centred vertically (row $row of 20)"
line=$(screen | grep "$notice")
lead=${line%%[! ]*}
[ ${#lead} -ge 2 ] && [ ${#lead} -le 5 ] || fail "the notice is not centred across 60 columns: '$line'"
press Enter  # not taken while the notice stands
tm resize-window -t "$SESSION" -x 80 -y 25
shows '' nops.img "the frame once the terminal is 80x25"

press Enter
shows '\r' nops.img "a step at 80x25"

# Larger: the same screen at the top-left, nothing beside or below it.
tm resize-window -t "$SESSION" -x 100 -y 30
deadline=$((SECONDS + TIMEOUT))
until [ "$(tm display -p -t "$SESSION" '#{window_width}x#{window_height}')" = 100x30 ]; do
    [ $SECONDS -lt $deadline ] || fail "tmux did not resize the window"
    sleep 0.02
done
press Enter
# (rows 1 to 25 equal the model's, so nothing stands right of column 80)
shows '\r\r' nops.img "a step at 100x30"
[ -z "$(screen | tail -n +26 | tr -d ' \n')" ] || fail "something is drawn below row 25"

# Too small again while running, then back.
tm resize-window -t "$SESSION" -x 80 -y 23
wait_for "The terminal is 80x23; $notice\\." "the notice after shrinking"
tm resize-window -t "$SESSION" -x 80 -y 25
shows '\r\r' nops.img "the redrawn frame after growing again"
press Enter
shows '\r\r\r' nops.img "a step after the resizes"
leave
ended 0

# Ctrl-C ends the run while the notice stands, too.
tm resize-window -t "$SESSION" -x 79 -y 25
start_nowait nops.img
wait_for "The terminal is 79x25; $notice\\." "the notice for 79 columns"
press C-c
ended 130
echo "PASS"
