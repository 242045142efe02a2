#!/bin/sh
# The real launcher with the real app.so on the offscreen platform: start-up
# must finish and the window's event loop still be running after a few
# seconds. A private home keeps the user's preferences and files untouched.
home=$(mktemp -d) || exit 1
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home" \
    timeout 4 "$1" -platform offscreen
status=$?
if [ "$status" -ne 124 ]; then
    echo "pellwick ended with exit code $status before it was stopped" >&2
    exit 1
fi
