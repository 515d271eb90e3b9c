#!/usr/bin/env bash
# Starts the program as a user would on a machine without display or sound
# card, and checks that it comes up on the virtual device, answers Ctrl-C and
# that a wrong LYRANO_AUDIO stops it with its reason.
set -uo pipefail
app="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export LYRANO_HOME="$home"
unset DISPLAY

fail() { echo "FAIL: $*"; echo "--- output"; cat "$home/out"; exit 1; }

LYRANO_AUDIO=auto "$app" >"$home/out" 2>&1 &
pid=$!
for _ in $(seq 1 200); do
    grep -q "running headless" "$home/out" && break
    kill -0 "$pid" 2>/dev/null || fail "the program ended before it was running"
    sleep 0.1
done
grep -q "running headless" "$home/out" || { kill -9 "$pid"; fail "no headless start within 20 s"; }
grep -q "sound through virtual device (paced)" "$home/out" || { kill -9 "$pid"; fail "not on the virtual device"; }
kill -INT "$pid"
wait "$pid" || fail "Ctrl-C did not end it cleanly"
grep -q "bye" "$home/out" || fail "no goodbye"

LYRANO_AUDIO=loud "$app" >"$home/out" 2>&1 && fail "a wrong LYRANO_AUDIO was accepted"
grep -q 'LYRANO_AUDIO must be virtual, portaudio or auto, not "loud"' "$home/out" || fail "no reason given"
echo "app start: 1 passed, 0 failed"
