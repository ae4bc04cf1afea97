# Ending from outside: Ctrl-C (in the key loop and at a prompt), SIGINT,
# SIGTERM and SIGHUP end the program with status 130, 130, 143 and 129 and the
# terminal restored, and so does a crash signal; a terminal that goes away
# takes the program with it.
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
