# The prompts from the real keyboard: G and the memory window it moves, O with
# its blinking confirmation, the file-name prompt (a missing name first, keys
# without a character ignored) and the new image; a lone Esc at once.
source "$(dirname "$0")/lib.bash"

image first.img
image second.img 11 22 33 44 55 66 77 88

shell
start first.img

# G: the address prompt with the cursor where the digits go, the digits in red.
type_ g
shows 'g' first.img "the G prompt"
colours 'g' first.img "the G prompt"
screen | sed -n 15p | grep -q 'Where:' || fail "row 15 does not show the address prompt"
type_ 1a6
press Left
type_ 0
shows 'g1a6\x000' first.img "digits typed at the G prompt"
press Enter
shows 'g1a6\x000\r' first.img "the memory window moved to 160"
screen | sed -n 9p | grep -q '^160:  →00 ' || fail "the memory window does not start at 160 with its marker"
screen | sed -n 21p | grep -q '^352: ' || fail "the memory window's last row is not 352"

# O: the question blinks in light magenta; n takes it away.
keys='g1a6\x000\r'
type_ o
shows "${keys}o" first.img "the question after O"
colours "${keys}o" first.img "the question after O"
type_ n
shows "${keys}on" first.img "the question answered n"
keys="${keys}on"

# O and y: the file-name prompt with its cursor at column 39 of row 2; a name
# that does not open asks again; arrows and function keys do not enter a name.
type_ oy
shows "${keys}oy" first.img "the file-name prompt"
colours "${keys}oy" first.img "the file-name prompt"
[ "$(cursor)" = "1 38 1" ] || fail "the cursor is not at column 39 of row 2 at the file-name prompt"
type_ missing.img
press Enter
shows "${keys}oymissing.img\r" first.img "the prompt again after a missing file"
press Right F5
type_ second.img
press Enter
keys="${keys}oymissing.img\r\x00\x00second.img\r"
shows "$keys" first.img "the second image"
screen | sed -n 25p | grep -q '^ *second.img$' || fail "row 25 does not show the new file name"
screen | sed -n 9p | grep -q '^0:    →11 22 33 44 55 66 77 88 00 ' || fail "the memory panel does not show the new image"
screen | sed -n 5p | grep -q '^ pc: 0 .*-->   11 22 33 44 55 66 77 88 .* sp:  15000$' ||
    fail "the new machine does not start at pc 0, sp 15000"

# A lone Esc is taken at once, not after a long wait for more of a sequence.
started=$(date +%s%N)
press Escape
wait_for 'Are you sure\?\[y/n\]' "the question after Esc"
elapsed=$((($(date +%s%N) - started) / 1000000))
[ $elapsed -lt 900 ] || fail "a lone Esc took ${elapsed} ms to arrive"
type_ N
shows "${keys}\eN" first.img "Esc answered N"
leave
ended 0
echo "PASS"
