# Ending from outside: Ctrl-C (in the key loop and at a prompt), SIGINT,
# SIGTERM and SIGHUP end the program with status 130, 130, 143 and 129 and the
# terminal restored, and so does a crash signal and every other signal that
# ends a program; a terminal that goes away takes the program with it.
source "$(dirname "$0")/lib.bash"

image nops.img
pid() {
    local deadline=$((SECONDS + TIMEOUT))
    while [ ! -s "$WORK/pid" ]; do
        [ $SECONDS -lt $deadline ] || fail "the program left no process id"
        sleep 0.02
    done
    cat "$WORK/pid"
}

shell
start nops.img
press Enter
wait_for '^ pc: 1 ' "a step"
press C-c
ended 130

start nops.img
type_ g12
wait_for 'Where: +12' "digits at the G prompt"
press C-c
ended 130

# A crash (here a SIGSEGV from outside) still leaves the terminal restored,
# and the program dies of it: status 128 + 11.
for signal in INT:130 TERM:143 HUP:129 SEGV:139; do
    start nops.img
    kill -s "${signal%%:*}" "$(pid)"
    ended "${signal##*:}"
done

# Every signal whose default action ends the program, sent while it waits for
# a key, leaves the terminal as it was: its modes (echo, icrnl, ixon, ...),
# the normal screen and the cursor. The program is started from sh -c: an
# interactive shell would put the modes back itself and hide what the
# program left, so the same sh reads them (stty -a) right after it. The
# status is the signal's own (128 + its number: the program died of it).
fromsh() {
    local name=$1 number
    number=$(kill -l "$name")
    tm send-keys -t "$SESSION" C-l
    wait_for "^$PROMPT\$" "the cleared shell"
    rm -f "$WORK/pid" "$WORK/before" "$WORK/after"
    type_ "sh -c 'ulimit -c 0; stty -a >$WORK/before; ./run nops.img; echo \"status=\$?\"; stty -a >$WORK/after'"
    press Enter
    wait_for 'G: Go to memory +O: Open file' "the frame (SIG$name)"
    kill -s "$name" "$(pid)"
    wait_for "^status=[0-9]+" "the program's end after SIG$name"
    screen | grep -q "^status=$((128 + number))\$" || fail "SIG$name: $(screen | grep -Eo '^status=[0-9]+'), not the signal's status $((128 + number))"
    local deadline=$((SECONDS + TIMEOUT))
    while [ ! -s "$WORK/after" ]; do
        [ $SECONDS -lt $deadline ] || fail "SIG$name: no stty -a after the program"
        sleep 0.02
    done
    sleep 0.05
    if ! diff "$WORK/before" "$WORK/after" >"$WORK/modes" 2>&1; then
        fail "SIG$name left the terminal's modes changed:"$'\n'"$(cat "$WORK/modes")"
    fi
    for mode in echo icrnl ixon icanon isig; do
        grep -Eq "(^| )$mode( |\$)" "$WORK/after" || fail "SIG$name left -$mode"
    done
    [ "$(tm display -p -t "$SESSION" '#{alternate_on}')" = 0 ] || fail "SIG$name left the alternate screen on"
    [ "$(cursor | cut -d' ' -f1)" = 1 ] || fail "SIG$name left the cursor hidden"
}
realtime=""
kill -l RTMIN >/dev/null 2>&1 && realtime="RTMIN RTMIN+1 RTMAX"
for name in QUIT USR1 USR2 ALRM PIPE VTALRM PROF XCPU XFSZ TRAP SYS BUS FPE ILL IO STKFLT PWR SEGV ABRT \
    INT TERM HUP $realtime; do
    kill -l "$name" >/dev/null 2>&1 || continue  # not a signal of this system
    fromsh "$name"
done

# The terminal closes under the program: it ends, it does not go on polling.
start nops.img
program=$(pid)
tm kill-pane -t "$SESSION"
deadline=$((SECONDS + TIMEOUT))
while kill -0 "$program" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || { kill -KILL "$program"; fail "the program outlived its terminal"; }
    sleep 0.02
done
echo "PASS"
