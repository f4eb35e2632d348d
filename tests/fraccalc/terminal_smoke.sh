#!/usr/bin/env bash
# fraccalc in a real terminal: tmux runs it at 80x25 and at 40x25, keys go in
# with send-keys, the screen comes back with capture-pane. Each run ends with
# OFF and must leave exit status 0 and the terminal as it found it (the same
# stty settings, the normal screen, the cursor shown). The tmux server is this
# script's own, on its own socket, so it needs no terminal of its own.
set -u
program=$1

if ! command -v tmux >/dev/null 2>&1; then
  echo "SKIPPED: tmux is not installed, so fraccalc cannot be run in a real terminal here"
  exit 77
fi

work=$(mktemp -d)
socket="fraccalc-smoke-$$"
tmx() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmx kill-server >/dev/null 2>&1
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
  rm -rf "$work"
}
[ -n "${SMOKE_KEEP:-}" ] || trap cleanup EXIT
export TERM=${TERM:-xterm}
[ "$TERM" = dumb ] && export TERM=xterm
# The calculator draws its frame in UTF-8 only where the locale says so.
export LC_ALL=C.UTF-8

failures=0
fail() {
  echo "FAIL ($1): $2"
  failures=$((failures + 1))
}

screen() { tmx capture-pane -p -t "$1"; }

# Waits until the pane shows the text; false after about five seconds.
wait_for() {
  local target=$1 text=$2
  for _ in $(seq 50); do
    screen "$target" | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  return 1
}

# Starts the calculator in a new session of the given size, with the
# environment settings given after it; the shell around it notes the terminal
# settings before and after, and the exit status.
start() {
  local name=$1 columns=$2 environment=${3:-}
  local dir="$work/$name"
  mkdir -p "$dir"
  cat >"$dir/run.sh" <<EOF
ulimit -c 0
stty -g >'$dir/before'
$environment '$program'
echo \$? >'$dir/status.tmp'
stty -g >'$dir/after'
mv '$dir/status.tmp' '$dir/status'
echo SHELL-BACK
sleep 60
EOF
  tmx new-session -d -s "$name" -x "$columns" -y 25 "sh '$dir/run.sh'"
}

# Checks that the program ended with status 0 and gave the terminal back.
check_exit() {
  local name=$1 target=$1 dir="$work/$1"
  for _ in $(seq 50); do
    [ -f "$dir/status" ] && break
    sleep 0.1
  done
  if [ ! -f "$dir/status" ]; then
    fail "$name" "the calculator did not end after OFF"
    return
  fi
  [ "$(cat "$dir/status")" = 0 ] || fail "$name" "exit status $(cat "$dir/status"), not 0"
  cmp -s "$dir/before" "$dir/after" || fail "$name" "terminal settings not restored"
  wait_for "$target" SHELL-BACK || fail "$name" "the shell's screen did not come back"
  screen "$target" | grep -q '║' && fail "$name" "the calculator is still on the screen"
  [ "$(tmx display-message -p -t "$target" '#{alternate_on}')" = 0 ] || fail "$name" "still on the alternate screen"
  [ "$(tmx display-message -p -t "$target" '#{cursor_flag}')" = 1 ] || fail "$name" "cursor left hidden"
}

# 80 columns: a calculation, fraction form, help beside the keypad, the
# status line's colours (red on light grey), then OFF by the Esc key.
start wide 80
target=wide
if wait_for "$target" "Type 'H' for help"; then
  tmx send-keys -t "$target" -l '12d8='
  wait_for "$target" '1.5║' || fail wide "12 ÷ 8 = did not show 1.5"
  tmx send-keys -t "$target" -l 'f'
  wait_for "$target" '3/2║' || fail wide "F-D did not show 3/2"
  tmx send-keys -t "$target" -l 'H'
  wait_for "$target" 'Arrow keys find, space bar activates OR' || fail wide "help not shown"
  screen "$target" | grep -q '║ ┌───┐┌───┐' || fail wide "help at 80 columns hid the keypad"
  tmx capture-pane -e -p -t "$target" | sed -n 2p | grep -q '31m.*47m\|47m.*31m' ||
    fail wide "status line not red on light grey"
  # A resize repaints the whole screen: scribble over it from outside first.
  printf '\033[1;1HSCRIBBLE\033[3;10HSCRIBBLE' >"$(tmx display-message -p -t "$target" '#{pane_tty}')"
  wait_for "$target" SCRIBBLE || fail wide "could not write to the terminal from outside"
  tmx resize-window -t "$target" -x 79 -y 25
  tmx resize-window -t "$target" -x 80 -y 25
  sleep 0.3
  screen "$target" | grep -q SCRIBBLE && fail wide "a resize did not repaint the screen"
  wait_for "$target" '3/2║' || fail wide "the repainted screen lost the display"
  # Narrower than 80 columns the calculator takes its 40-column layout: the
  # help covers it, and H hides the help and shows it again.
  tmx resize-window -t "$target" -x 40 -y 25
  wait_for "$target" 'Arrow keys find, space bar activates OR' || fail wide "the help was lost at 40 columns"
  tmx send-keys -t "$target" -l 'H'
  wait_for "$target" '3/2║' || fail wide "H at 40 columns did not bring back the calculator"
  tmx send-keys -t "$target" -l 'H'
  wait_for "$target" 'Arrow keys find, space bar activates OR' || fail wide "H at 40 columns did not show the help"
  tmx resize-window -t "$target" -x 60 -y 25
  sleep 0.3
  screen "$target" | grep -q '^Arrow keys find, space bar activates OR *$' || fail wide "the help is not whole at 60 columns"
  tmx resize-window -t "$target" -x 80 -y 25
  sleep 0.3
  screen "$target" | grep -q '3/2║ brackets,  and mnemonic keys as below:' ||
    fail wide "back at 80 columns the help does not stand beside the calculator"
  tmx send-keys -t "$target" Escape
  check_exit wide
else
  fail wide "the calculator did not start"
fi

# 40 columns: the help covers the calculator and only H is taken under it;
# arrow keys move the key cursor; then OFF by the o key.
start narrow 40
target=narrow
if wait_for "$target" "Type 'H' for help"; then
  tmx send-keys -t "$target" -l '7*6='
  wait_for "$target" '42║' || fail narrow "7 x 6 = did not show 42"
  tmx send-keys -t "$target" -l 'H'
  wait_for "$target" 'Arrow keys find, space bar activates OR' || fail narrow "help not shown"
  tmx send-keys -t "$target" -l '+1='
  tmx send-keys -t "$target" -l 'H'
  wait_for "$target" '42║' || fail narrow "hiding the help did not bring back the calculator"
  tmx send-keys -t "$target" Up Down Left Space
  tmx send-keys -t "$target" -l '='
  wait_for "$target" '84║' || fail narrow "the arrow keys and space did not press +"
  tmx send-keys -t "$target" -l 'o'
  check_exit narrow
else
  fail narrow "the calculator did not start"
fi

# Every signal that ends the program, a crash among them, gives the terminal
# back first: its settings, the normal screen, line wrap.
for sig in TERM HUP INT QUIT SEGV USR1 USR2 ALRM PIPE XCPU XFSZ SYS TRAP VTALRM PROF RTMIN; do
  start "signal$sig" 80
  target="signal$sig"
  if wait_for "$target" "Type 'H' for help"; then
    pkill -"$sig" -P "$(tmx display-message -p -t "$target" '#{pane_pid}')" -x fraccalc
    for _ in $(seq 50); do
      [ -f "$work/$target/status" ] && break
      sleep 0.1
    done
    [ "$(cat "$work/$target/status" 2>/dev/null)" = $((128 + $(kill -l "$sig"))) ] ||
      fail "$target" "did not end by the signal"
    cmp -s "$work/$target/before" "$work/$target/after" || fail "$target" "terminal settings not restored"
    [ "$(tmx display-message -p -t "$target" '#{alternate_on}')" = 0 ] || fail "$target" "still on the alternate screen"
    [ "$(tmx display-message -p -t "$target" '#{wrap_flag}')" = 1 ] || fail "$target" "line wrap left off"
  else
    fail "$target" "the calculator did not start"
  fi
  tmx kill-session -t "$target"
done

# SIGSTOP cannot be caught: whatever happens to the terminal meanwhile (here its
# settings put back to cooked and the screen written over, as a shell would),
# SIGCONT takes it again and repaints.
start stopped 80
target=stopped
if wait_for "$target" "Type 'H' for help"; then
  tmx send-keys -t "$target" -l '5+'
  wait_for "$target" '5║' || fail stopped "5 not shown"
  calculator=$(pgrep -P "$(tmx display-message -p -t "$target" '#{pane_pid}')" -x fraccalc)
  tty=$(tmx display-message -p -t "$target" '#{pane_tty}')
  kill -STOP "$calculator"
  stty -F "$tty" "$(cat "$work/stopped/before")"
  printf '\033[1;1HSCRIBBLE\033[3;10HSCRIBBLE' >"$tty"
  wait_for "$target" SCRIBBLE || fail stopped "could not write to the terminal from outside"
  kill -CONT "$calculator"
  sleep 0.3
  screen "$target" | grep -q SCRIBBLE && fail stopped "SIGCONT did not repaint the screen"
  tmx send-keys -t "$target" -l '3='
  wait_for "$target" '8║' || fail stopped "keys not taken at once after SIGCONT (no raw mode)"
  tmx send-keys -t "$target" -l 'o'
  check_exit stopped
else
  fail stopped "the calculator did not start"
fi

# Ctrl-Z under a shell with job control gives the terminal back; fg redraws.
tmx new-session -d -s suspend -x 80 -y 25 "bash --norc --noprofile -i"
sleep 0.3
tmx send-keys -t suspend "stty -g >'$work/suspend-before'; '$program'" Enter
if wait_for suspend "Type 'H' for help"; then
  tmx send-keys -t suspend -l '5+'
  wait_for suspend '5║' || fail suspend "5 not shown"
  tmx send-keys -t suspend C-z
  wait_for suspend 'Stopped' || fail suspend "Ctrl-Z did not suspend"
  [ "$(tmx display-message -p -t suspend '#{alternate_on}')" = 0 ] || fail suspend "suspended on the alternate screen"
  tmx send-keys -t suspend "stty -g >'$work/suspend-stopped'; fg" Enter
  sleep 0.3
  wait_for suspend "Type 'H' for help" || fail suspend "fg did not redraw the calculator"
  cmp -s "$work/suspend-before" "$work/suspend-stopped" || fail suspend "terminal settings not restored while suspended"
  tmx send-keys -t suspend -l '3='
  wait_for suspend '8║' || fail suspend "the calculation did not go on after fg"
  # Stopped by SIGSTOP instead, the shell takes the terminal back; fg gives
  # it to the calculator again.
  pkill -STOP -P "$(tmx display-message -p -t suspend '#{pane_pid}')" -x fraccalc
  wait_for suspend 'Stopped' || fail suspend "SIGSTOP did not stop"
  tmx send-keys -t suspend "clear; fg" Enter
  wait_for suspend "Type 'H' for help" || fail suspend "fg after SIGSTOP did not redraw the calculator"
  tmx send-keys -t suspend -l '*2='
  wait_for suspend '16║' || fail suspend "keys not taken at once after SIGSTOP and fg"
  tmx send-keys -t suspend -l 'o'
  for _ in $(seq 50); do
    [ "$(tmx display-message -p -t suspend '#{alternate_on}')" = 0 ] && break
    sleep 0.1
  done
  tmx send-keys -t suspend 'echo "status=$?"' Enter
  wait_for suspend "status=0" || fail suspend "no exit status 0 after OFF"
else
  fail suspend "the calculator did not start"
fi

# A locale without UTF-8: the frame in plain ASCII, and the keys work as ever.
start ascii 80 LC_ALL=C
target=ascii
if wait_for "$target" "Type 'H' for help"; then
  screen "$target" | sed -n 1p | grep -q '^+-------------------------------------+' || fail ascii "the frame is not ASCII"
  LC_ALL=C screen "$target" | LC_ALL=C grep -q '[^ -~]' && fail ascii "a character beyond ASCII on the screen"
  tmx send-keys -t "$target" -l '7*6='
  wait_for "$target" '42|' || fail ascii "7 x 6 = did not show 42"
  tmx send-keys -t "$target" -l 'o'
  check_exit ascii
else
  fail ascii "the calculator did not start"
fi

# A terminal that cannot place the cursor is refused with a message and status 1.
start dumb 80 TERM=dumb
for _ in $(seq 50); do
  [ -f "$work/dumb/status" ] && break
  sleep 0.1
done
[ "$(cat "$work/dumb/status" 2>/dev/null)" = 1 ] || fail dumb "TERM=dumb was not refused with status 1"
screen dumb | grep -q 'TERM=dumb' || fail dumb "no message for TERM=dumb"

# --help and --version print and end, with no terminal needed.
"$program" --help </dev/null >"$work/help" 2>&1
[ $? = 0 ] && grep -q '^Usage: fraccalc' "$work/help" && grep -q 'Esc or o leaves' "$work/help" ||
  fail help "--help did not print the usage with status 0"
"$program" --version </dev/null >"$work/version" 2>&1
[ $? = 0 ] && grep -q '^fraccalc (KORVEX) [0-9]' "$work/version" || fail version "--version did not print the version with status 0"
"$program" --frobnicate </dev/null >/dev/null 2>"$work/unknown"
[ $? = 1 ] && grep -q "unknown argument" "$work/unknown" || fail unknown "an unknown argument was not refused with status 1"

# Too small a terminal, and no terminal at all: a message and status 1.
start small 30
for _ in $(seq 50); do
  [ -f "$work/small/status" ] && break
  sleep 0.1
done
[ "$(cat "$work/small/status" 2>/dev/null)" = 1 ] || fail small "a 30-column terminal was not refused with status 1"
"$program" </dev/null >/dev/null 2>"$work/notty"
[ $? = 1 ] && grep -q "must be a terminal" "$work/notty" || fail notty "no terminal was not refused with status 1"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "fraccalc terminal smoke test passed"
