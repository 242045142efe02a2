#!/bin/sh
# The check that the tests leave the real home folder alone, as a pair of
# CTest fixture steps around every test:
#   list <file>     records what stands in the home folder (its top level) and
#                   in the folders an application writes to (documents,
#                   configuration, data, Qt's test-mode folders);
#   compare <file>  fails, naming them, when entries appeared since.
# Caches are left out: builds running beside the tests fill them.
set -eu
listing() {
    find "$HOME" -mindepth 1 -maxdepth 1 2>/dev/null || true
    for folder in Documents .config .local/share .local/state .qttest; do
        [ -d "$HOME/$folder" ] && find "$HOME/$folder" -mindepth 1 2>/dev/null || true
    done
}
case "${1:-}" in
list)
    listing | LC_ALL=C sort -u >"$2"
    ;;
compare)
    now=$(mktemp)
    trap 'rm -f "$now"' EXIT
    listing | LC_ALL=C sort -u >"$now"
    appeared=$(LC_ALL=C comm -13 "$2" "$now")
    if [ -n "$appeared" ]; then
        echo "The tests wrote into the real home folder ($HOME):" >&2
        echo "$appeared" >&2
        exit 1
    fi
    ;;
*)
    echo "usage: $0 list|compare <file>" >&2
    exit 2
    ;;
esac
