# A run (R) in a real terminal: it shows its step count while it goes on, a
# key stops it within a few of its slices (the key is dropped), and the screen and the
# terminal are sound afterwards. Then the debugger's other keys as a user
# types them: step back, help, the memory window keys.
source "$(dirname "$0")/lib.bash"

# iinc 0 1; goto 0: a loop that never halts.
image endless.img 84 00 01 A7 00 00

shell
start endless.img
press r
wait_for '^Running: step [0-9]+, [0-9]+ steps/s' "the running step count on row 23"

# The key, and how long until the run has stopped and shown its last step.
worst=0
best=1000000
for attempt in 1 2 3; do
    [ $attempt = 1 ] || { press r; wait_for '^Running: step' "the run, again"; }
    started=$(date +%s%N)
    type_ z
    until screen | grep -q 'Stopped by a key'; do
        [ $(( ($(date +%s%N) - started) / 1000000 )) -lt 5000 ] || fail "the run did not stop on a key"
        sleep 0.002
    done
    took=$(( ($(date +%s%N) - started) / 1000000 ))
    [ $took -gt $worst ] && worst=$took
    [ $took -lt $best ] && best=$took
done
echo "a key stopped the run within $best ms (best of 3), $worst ms (worst)"
# The run looks for a key every 33 ms; the time also holds tmux's own round
# trips, which a machine busy with other tests stretches (55 ms was seen on
# one running the whole suite in parallel). A run that missed the key would
# go on for seconds; the worst of three is allowed more still.
[ $best -le 100 ] || fail "a key took $best ms to stop the run"
[ $worst -le 150 ] || fail "a key took $worst ms to stop the run"

# The screen shows the step the run stopped at, as an Enter would have.
screen | grep -Eq '^Step [0-9]+ \| 0 breakpoints \| 0 watches \| Stopped by a key' || fail "the status row after the run"
screen | sed -n 1p | grep -Eq '^ *(IINC|GOTO)' || fail "row 1 does not show the last step's mnemonic"
steps=$(screen | grep -Eo '^Step [0-9]+' | grep -Eo '[0-9]+')

# One step back, and an Enter forward again.
press BSpace
wait_for "^Step $((steps - 1)) of $steps " "the step back"
press Enter
wait_for "^Step $steps \\|" "the step forward"

# Help, and any key back to the screen as it was.
before=$(screen)
type_ h
wait_for '^  jvmstep keys' "the help screen"
type_ z
wait_for "^Step $steps \\|" "the screen back after help"
[ "$(screen)" = "$before" ] || fail "the screen after help differs from the screen before it"

# The memory window keys.
press Down
wait_for '^16: ' "the window 16 bytes on"
press Home
wait_for '^0: ' "the window at pc's row"

leave
ended 0
