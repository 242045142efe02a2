#!/bin/sh
# Configures the project as a subproject of another one, in a folder of its
# own, and fails when CMake cannot find its files there: every path must be
# taken from the project's own folders, not from the outermost project.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/outer"
cat >"$work/outer/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Outer LANGUAGES CXX)
add_subdirectory("$source_dir" tamvoria)
CMAKE
if ! cmake -S "$work/outer" -B "$work/build" -G Ninja -DTAMVORIA_WINDOWS_RUNNER=OFF >"$work/log" 2>&1; then
    cat "$work/log" >&2
    exit 1
fi
