#!/usr/bin/env bash
# The start-up hook CORDA_EXIT_WHEN_SHOWN ends the program cleanly also when a
# message box is open over the window at start (a record cache that cannot be
# read): the box is closed first, the program prints "shown" and exits with 0.
# Usage: exit_when_shown_test.sh CORDA_ZOR STAGE_DIR
set -euo pipefail
program=$1 stage=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$scratch/work" "$scratch/home"
cp -r "$stage"/. "$scratch/work/"
printf 'AutoUpdate=0\n' >"$scratch/home/.CordaZOR"
# A folder in the record list's place: the cache is read-only and says so in a box.
mkdir "$scratch/work/cache.db"

display_run=()
[ -n "${DISPLAY:-}" ] || display_run=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
status=0
out=$(cd "$scratch/work" &&
      env -u CORDA_WORKDIR -u CORDA_PAD_LINK HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" \
        CORDA_EXIT_WHEN_SHOWN=1 CORDA_NO_STARTUP_PAUSES=1 NO_AT_BRIDGE=1 GDK_BACKEND=x11 \
        timeout 120 "${display_run[@]}" "$program" 2>"$scratch/stderr") || status=$?
[ "$status" = 0 ] || { cat "$scratch/stderr" >&2; fail "the program ended with status $status"; }
[ "$out" = shown ] || fail "the program printed: $out"
grep -q "cache.db" "$scratch/work/logFile.txt" || fail "the unreadable record list was not noticed"
echo "ok"
