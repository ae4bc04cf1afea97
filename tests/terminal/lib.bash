# Sourced by the terminal suites (bash SUITE.sh /path/to/jvmstep): a private
# tmux server whose one session, exactly 80x25, runs a clean shell in a scratch
# directory, and helpers to start the program there, type, wait for the screen
# and compare it with what a scripted run (--keys) of the same keys shows.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1" ]; then
    echo "usage: bash $0 /path/to/jvmstep" >&2
    exit 2
fi
BIN=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
command -v tmux >/dev/null || { echo "FAIL: tmux is not installed" >&2; exit 1; }

WORK=$(mktemp -d)
SOCKET="jvmstep-$$"
SESSION=jv
tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }
cleanup() {
    local status=$?
    tm kill-server >/dev/null 2>&1 || true
    rm -rf "$WORK" 2>/dev/null || { sleep 0.2; rm -rf "$WORK" || true; }
    exit $status
}
trap cleanup EXIT
cd "$WORK"

# The program is started through a wrapper that leaves its process id in
# $WORK/pid, for the signal tests.
cat >"$WORK/run" <<EOF
#!/bin/sh
echo \$\$ >"$WORK/pid"
exec "$BIN" "\$@"
EOF
chmod +x "$WORK/run"

PROMPT='ready>'
TIMEOUT=${JVMSTEP_TERMINAL_TIMEOUT:-10}  # seconds for any one wait

fail() {
    echo "FAIL: $*" >&2
    if tm has-session -t "$SESSION" 2>/dev/null; then
        echo "--- the terminal shows:" >&2
        tm capture-pane -p -t "$SESSION" >&2 || true
        echo "--- cursor (flag x y): $(tm display -p -t "$SESSION" '#{cursor_flag} #{cursor_x} #{cursor_y}')" >&2
    fi
    exit 1
}

# image NAME [HEX...]: a 15000-byte image of zeros with the given bytes at 0.
image() {
    local name=$1
    shift
    head -c 15000 /dev/zero >"$name"
    if [ $# -gt 0 ]; then
        local b bytes=""
        for b in "$@"; do bytes+="\\x$b"; done
        printf "$bytes" | dd of="$name" conv=notrunc status=none
    fi
}

# shell [WIDTH HEIGHT [TERM [LOCALE]]]: a new session with a clean shell.
shell() {
    local width=${1:-80} height=${2:-25} term=${3:-tmux-256color} locale=${4:-C.UTF-8}
    # A session that stays keeps the server up while the test's own session
    # is replaced: a server that exits with its last session can still be
    # answering the next command, which then fails.
    tm has-session -t keeper 2>/dev/null || tm new-session -d -s keeper -x 20 -y 5 "sleep 86400"
    tm kill-session -t "$SESSION" >/dev/null 2>&1 || true
    tm new-session -d -x "$width" -y "$height" -s "$SESSION" -c "$WORK" \
        env -i PATH="$PATH" HOME="$WORK" TERM="$term" LC_ALL="$locale" PS1="$PROMPT " HISTFILE=/dev/null \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
        bash --norc --noprofile
    # A session of a fixed size, whatever clients come and go.
    tm set-option -t "$SESSION" window-size manual
    wait_for "$PROMPT" "the shell's prompt"
}

screen() { tm capture-pane -p -t "$SESSION" | sed 's/ *$//'; }
model_area() { screen | head -n 25; }  # where the 80x25 screen is drawn
lastline() { screen | grep -v '^$' | tail -n 1; }
cursor() { tm display -p -t "$SESSION" '#{cursor_flag} #{cursor_x} #{cursor_y}'; }
type_() { tm send-keys -t "$SESSION" -l -- "$1"; }
press() { tm send-keys -t "$SESSION" "$@"; }

# wait_for PATTERN WHAT: until the screen shows PATTERN (grep -E).
wait_for() {
    local deadline=$((SECONDS + TIMEOUT))
    while ! screen | grep -Eq -- "$1"; do
        [ $SECONDS -lt $deadline ] || fail "timed out waiting for $2"
        sleep 0.02
    done
}

# start_nowait IMAGE: runs the program on IMAGE from a cleared shell, having
# noted the terminal's modes.
start_nowait() {
    stty_before=$(tty_settings)
    tm send-keys -t "$SESSION" C-l
    wait_for "^$PROMPT\$" "the cleared shell"
    rm -f "$WORK/pid"
    type_ "./run $1; echo \"status=\$?\""
    press Enter
}
# start IMAGE: the same, and waits for the program's frame.
start() {
    start_nowait "$1"
    wait_for 'G: Go to memory +O: Open file' "the frame"
}

# ended STATUS: the program has ended with STATUS, and the terminal is as the
# shell left it: the prompt back, the cursor shown, the normal screen, no
# colour or attribute left on.
ended() {
    wait_for "^status=[0-9]+" "the program's end"
    local got
    got=$(screen | grep -Eo '^status=[0-9]+' | tail -n 1)
    [ "$got" = "status=$1" ] || fail "the program ended with $got, not status=$1"
    wait_for "^$PROMPT\$" "the shell's prompt after the program"
    [ "$(tm display -p -t "$SESSION" '#{alternate_on}')" = 0 ] || fail "the alternate screen is still on"
    [ "$(cursor | cut -d' ' -f1)" = 1 ] || fail "the cursor is still hidden"
    # What the shell writes now must come out plain.
    type_ "echo plain-text"
    press Enter
    wait_for '^plain-text$' "the shell's echo"
    if tm capture-pane -p -e -t "$SESSION" | grep '^plain-text' | grep -q $'\e\\[[0-9;]*[1-9][0-9;]*m'; then
        fail "the shell's output after the program is not in the terminal's plain colours"
    fi
    stty_after=$(tty_settings)
    [ "$stty_after" = "$stty_before" ] || fail "the terminal modes changed: '$stty_before' became '$stty_after'"
}

# The pane's terminal modes, read from the shell.
tty_settings() {
    rm -f "$WORK/stty"
    type_ "stty -g >$WORK/stty"
    press Enter
    local deadline=$((SECONDS + TIMEOUT))
    while [ ! -s "$WORK/stty" ]; do
        [ $SECONDS -lt $deadline ] || fail "timed out reading the terminal modes"
        sleep 0.02
    done
    cat "$WORK/stty"
}

# model KEYS IMAGE: the screen of a scripted run of KEYS on IMAGE, as text.
# Where the terminal draws the marker from its line-drawing set (no UTF-8
# locale), the screen holds that set's '+' for it: set MARKER=+.
MARKER='→'
model() { "$BIN" --keys "$1" --screen "$2" | sed "s/ *\$//; s/→/$MARKER/g"; }

# shows KEYS IMAGE WHAT: waits until the terminal shows exactly what the model
# shows after KEYS, with the cursor shown and placed as the model has it.
shows() {
    local want deadline=$((SECONDS + TIMEOUT))
    want=$(model "$1" "$2")
    whole_is "$want" "the model's screen for $3" model_area
    local json visible x y
    json=$("$BIN" --keys "$1" --screen=json "$2")
    visible=$(echo "$json" | grep -o '"cursor_visible": [a-z]*' | grep -o '[a-z]*$')
    x=$(echo "$json" | grep -o '"cursor": \[[0-9]*, [0-9]*\]' | grep -o '[0-9]*, ' | tr -d ', ')
    y=$(echo "$json" | grep -o '"cursor": \[[0-9]*, [0-9]*\]' | grep -o ' [0-9]*\]' | tr -d ' ]')
    local want_cursor
    if [ "$visible" = true ]; then want_cursor="1 $((x - 1)) $((y - 1))"; else want_cursor=0; fi
    deadline=$((SECONDS + TIMEOUT))
    while :; do
        local got
        got=$(cursor)
        [ "$visible" = true ] || got=${got%% *}
        [ "$got" = "$want_cursor" ] && break
        [ $SECONDS -lt $deadline ] || fail "cursor for $3: the model has '$want_cursor' (flag x y, 0-based), the terminal '$got'"
        sleep 0.02
    done
}

# whole_is WANT WHAT [READ]: waits until the whole terminal (or what READ
# gives of it, model_area say) shows WANT, text with no blanks at the rows'
# ends as screen gives it; else fails, saying the terminal does not show
# WHAT, with the diff.
whole_is() {
    local read=${3:-screen} deadline=$((SECONDS + TIMEOUT))
    while [ "$("$read")" != "$1" ]; do
        if [ $SECONDS -ge $deadline ]; then
            diff <(echo "$1") <("$read") >&2 || true
            fail "the terminal does not show $2 (diff: < model, > terminal)"
        fi
        sleep 0.02
    done
}

# colours KEYS IMAGE WHAT: every character the terminal shows (blanks aside)
# has the model's colour and blinking: the terminal's 16 colours read back as
# PC colours, bold as bright.
colours() {
    local want got
    want=$("$BIN" --keys "$1" --screen=json "$2" | sed -n 's/.*"attr": \[\(.*\)\], "cursor".*/\1/p' |
        tr -d '[] ' | tr ',' '\n')
    [ "$(echo "$want" | wc -l)" = 2000 ] || fail "could not read the model's colours for $3"
    got=$(tm capture-pane -p -e -t "$SESSION" | LC_ALL=C awk -v want="$(echo "$want" | tr '\n' ' ')" '
        BEGIN {
            n = split(want, model, " ")
            # ANSI colour order to PC colour order
            split("0 4 2 6 1 5 3 7", pc, " ")
            for (i = 128; i < 192; i++) cont = cont sprintf("%c", i)
            fg = 7; bright = 0; bold = 0; blink = 0; bad = 0
        }
        {
            col = 0; row = NR
            line = $0
            while (length(line) > 0) {
                c = substr(line, 1, 1)
                if (c == "\033") {
                    end = index(line, "m")
                    params = substr(line, 3, end - 3)
                    line = substr(line, end + 1)
                    if (params == "") params = "0"
                    k = split(params, p, ";")
                    for (j = 1; j <= k; j++) {
                        v = p[j] + 0
                        if (v == 0) { fg = 7; bright = 0; bold = 0; blink = 0 }
                        else if (v == 1) bold = 1
                        else if (v == 22) bold = 0
                        else if (v == 5) blink = 1
                        else if (v == 25) blink = 0
                        else if (v >= 30 && v <= 37) { fg = pc[v - 29]; bright = 0 }
                        else if (v == 39) { fg = 7; bright = 0 }
                        else if (v >= 90 && v <= 97) { fg = pc[v - 89]; bright = 1 }
                        else if (v == 38 && p[j + 1] == 5) {
                            x = p[j + 2] + 0
                            fg = pc[(x % 8) + 1]; bright = x >= 8; j += 2
                        } else if (v == 48 && p[j + 1] == 5) j += 2
                    }
                    continue
                }
                line = substr(line, 2)
                if (index(cont, c) > 0) continue  # the rest of a UTF-8 character
                if (c == "\016" || c == "\017") continue  # line-drawing set in and out
                col++
                if (c == " ") continue
                have = fg + ((bright || bold) ? 8 : 0) + (blink ? 128 : 0)
                m = model[(row - 1) * 80 + col] + 0
                if (have != m) {
                    printf "row %d column %d: terminal %d, model %d\n", row, col, have, m
                    if (++bad >= 10) exit
                }
            }
        }')
    [ -z "$got" ] || fail "colours for $3 differ:"$'\n'"$got"
}

# leave: Esc and y.
leave() {
    press Escape
    wait_for 'Are you sure\?\[y/n\]' "the question after Esc"
    type_ y
}
