#!/bin/sh
# Runs a Windows program under the tests' wine session:
#   wine_run.sh <session folder> <program.exe> [arguments...]
session=$1
shift
if [ ! -f "$session/env" ]; then
    echo "No wine session at $session: the tests start it through their fixture" >&2
    exit 1
fi
. "$session/env"
exec wine "$@"
