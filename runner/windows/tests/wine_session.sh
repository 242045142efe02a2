#!/bin/sh
# The wine session the Windows tests share: a virtual display and a wine
# prefix under the build folder, with a home of their own so wine links
# nothing into the user's folders.
#   wine_session.sh start <session folder>   before the first test
#   wine_session.sh stop <session folder>    after the last, also after failures
# The prefix is made on the first run (about 10 s) and kept for later runs;
# every process a run starts is ended by "stop", or by the next "start" when
# a run was killed before its end.
set -u
action=$1
session=$2
prefix=$session/prefix

stop_session() {
    if [ -f "$session/env" ]; then
        (. "$session/env" && wineserver -k) >/dev/null 2>&1
    fi
    if [ -f "$session/xvfb.pid" ]; then
        kill "$(cat "$session/xvfb.pid")" 2>/dev/null
        rm -f "$session/xvfb.pid"
    fi
    rm -f "$session/env" "$session/display"
}

case $action in
stop)
    stop_session
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop <session folder>" >&2
    exit 2
    ;;
esac

stop_session
mkdir -p "$session/home"
# Bounded, so that a run killed before "stop" leaves no display behind for long.
timeout 3600 Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$session/display" \
    >/dev/null 2>"$session/xvfb.log" &
echo $! >"$session/xvfb.pid"
i=0
while [ ! -s "$session/display" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ]; then
        echo "Xvfb did not start:" >&2
        cat "$session/xvfb.log" >&2
        stop_session
        exit 1
    fi
    sleep 0.1
done

cat >"$session/env" <<ENV
DISPLAY=:$(cat "$session/display")
WINEPREFIX=$prefix
HOME=$session/home
XDG_CONFIG_HOME=$session/home/.config
XDG_DATA_HOME=$session/home/.local/share
XDG_CACHE_HOME=$session/home/.cache
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINEARCH=win64
export DISPLAY WINEPREFIX HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME WINEDEBUG WINEDLLOVERRIDES WINEARCH
ENV
. "$session/env"

if [ ! -f "$session/prefix.ready" ]; then
    rm -rf "$prefix"
    if ! wineboot -i >"$session/wineboot.log" 2>&1; then
        echo "wineboot failed:" >&2
        cat "$session/wineboot.log" >&2
        stop_session
        exit 1
    fi
    # Lets the server write the new registry before the prefix is called ready.
    wineserver -w
    touch "$session/prefix.ready"
fi
# One server for the whole run, however late CTest schedules the tests (ended
# by "stop", or half an hour after a killed run's last wine program).
wineserver -p1800 >/dev/null 2>&1
# Wine's services start here, their output going nowhere: started by a test,
# they would hold that test's output open and CTest would wait for them until
# the server ends.
wineboot >/dev/null 2>&1
# Wine draws the frames itself: with no window manager on the display, wine
# would otherwise wait two seconds for one at every window it hides or closes.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
exit 0
