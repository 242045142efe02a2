#!/bin/sh
# A picture of pellwick.exe on the tests' virtual display, with the stand-in
# engine painting the arguments it received:
#   screenshot.sh <windows build folder> <picture.png> [arguments...]
# Uses the build's wine session, so run it while no Windows test runs.
set -eu
build=$(cd "$1" && pwd)
picture=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
command -v import >/dev/null || bash "$here/../../../scripts/install-deps.sh" imagemagick
session=$build/wine-session
sh "$here/wine_session.sh" start "$session"
trap 'sh "$here/wine_session.sh" stop "$session"' EXIT
. "$session/env"

log=$session/screenshot-log.txt
rm -f "$log"
TAMVORIA_STANDIN_LOG=$(winepath -w "$log") TAMVORIA_STANDIN_CLOSE_AFTER_MS=4000 \
    wine "$build/bin/pellwick.exe" "$@" &
program=$!
i=0
until grep -q frame_callbacks_done "$log" 2>/dev/null; do
    i=$((i + 1))
    [ $i -le 200 ] || { echo "the window did not show" >&2; exit 1; }
    sleep 0.05
done
sleep 0.5
import -window root -crop 1320x760+0+0 "$picture"
status=0
wait $program || status=$?
echo "pellwick.exe ended with exit code $status; picture: $picture"
