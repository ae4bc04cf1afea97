# What goes to the terminal: after a key only the cells that changed are sent.
# Counts the bytes the program writes (tmux pipe-pane) for the first frame, for
# one Enter on a NOP, on an ICONST_1 and on an IADD, and for a full repaint (a
# resize), and checks that a step costs a small part of a repaint.
source "$(dirname "$0")/lib.bash"

image steps.img 00 04 05 60   # NOP, ICONST_1, ICONST_2, IADD
: >out.bin
size() { stat -c %s out.bin; }
# settled: waits until the output has stopped growing, prints its size.
settled() {
    local last=-1 now deadline=$((SECONDS + TIMEOUT))
    while now=$(size); [ "$now" != "$last" ]; do
        [ $SECONDS -lt $deadline ] || fail "the output does not settle"
        last=$now
        sleep 0.1
    done
    echo "$now"
}

shell
stty_before=$(tty_settings)
tm send-keys -t "$SESSION" C-l
wait_for "^$PROMPT\$" "the cleared shell"
type_ "./run steps.img; echo \"status=\$?\""
tm pipe-pane -o -t "$SESSION" "cat >>'$WORK/out.bin'"
press Enter
shows '' steps.img "the frame"
frame=$(settled)

# step WHAT: one Enter; its bytes in $written. (The terminal is compared with
# the model, so this holds whatever the handlers report.)
keys=''
step() {
    local before
    before=$(size)
    press Enter
    keys="$keys\\r"
    shows "$keys" steps.img "$1"
    written=$(($(settled) - before))
}
step "the NOP"; nop=$written
step "ICONST_1"; iconst=$written
step "ICONST_2"
step "IADD"; iadd=$written

before=$(size)
tm resize-window -t "$SESSION" -x 81 -y 25
shows "$keys" steps.img "the frame after a resize"
repaint=$(( $(settled) - before ))

echo "bytes written: first frame $frame, full repaint $repaint, Enter on NOP $nop, on ICONST_1 $iconst, on IADD $iadd"
[ "$repaint" -gt 2000 ] || fail "a full repaint of $repaint bytes is too small to be one: the count is broken"
for n in "$nop" "$iconst" "$iadd"; do
    [ $((n * 4)) -lt "$repaint" ] || fail "a step wrote $n bytes, more than a quarter of a full repaint ($repaint)"
done
leave
ended 0
echo "PASS"
