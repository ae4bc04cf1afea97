# Leaving: Esc and n goes on, Esc and y ends with status 0; load failures end
# with status 1 and their line on standard error (with a hint for a file that
# is plainly source), and in the extended view the status row says why a name
# did not open. Every time the terminal is
# left as the shell had it.
source "$(dirname "$0")/lib.bash"

image nops.img
head -c 14999 /dev/zero >short.img

shell
start nops.img
press Enter
press Escape
shows '\r\e' nops.img "the question after Esc"
type_ x
type_ n
shows '\r\exn' nops.img "Esc answered n"
press Enter
wait_for '^ pc: 2 ' "a step after Esc and n"
leave
ended 0
screen | grep -q 'jvmstep' && fail "the program wrote something outside its screen"

# A file one byte short: the program ends at once.
start_nowait short.img
ended 1
screen | grep -q "^jvmstep: 'short.img' holds 14999 bytes; an image needs 15000$" ||
    fail "no line on standard error about the short file"

# A missing file: the name is asked for three times, then the program ends.
start_nowait none.img
wait_for 'File name:' "the file-name prompt after a missing file"
for name in a b c; do
    type_ "$name.img"
    press Enter
done
ended 1
screen | grep -q '^jvmstep: no image could be opened$' || fail "no line on standard error about the missing files"

# A file that is plainly not an image ends the program as a short one does,
# and the line on standard error says what it is and how to make an image.
printf 'nop\n' >sum.jsm
start_nowait sum.jsm
ended 1
tm capture-pane -p -J -t "$SESSION" | grep -q "^jvmstep: 'sum.jsm' holds 4 bytes; an image needs 15000; .*: jvmstep-asm sum.jsm -o sum.img$" ||
    fail "no line on standard error about the source file"

# In the extended view the status row says why a name did not open while the
# prompt asks again; the last failure ends the program as before.
start_nowait "--extended none.img"
wait_for 'File name:' "the file-name prompt in the extended view"
wait_for "^Cannot open 'none.img': No such file or directory$" "the reason on the status row"
type_ a.img
press Enter
wait_for "^Cannot open 'a.img': No such file or directory$" "the reason for a typed name"
screen | sed -n 2p | grep -q 'File name:' || fail "the prompt does not ask again"
type_ b.img
press Enter
type_ c.img
press Enter
ended 1

# Standard input not a terminal: one line, status 2, the terminal untouched.
start_nowait "nops.img </dev/null"
ended 2
screen | grep -q '^jvmstep: interactive mode needs a terminal; --keys KEYS runs without one$' ||
    fail "no line on standard error saying that a terminal is needed"
echo "PASS"
