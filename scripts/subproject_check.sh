#!/bin/sh
# Configures the project as a subproject of another one, in a folder of its
# own, and fails when CMake cannot find its files there or when a CMake file
# takes a path from the outermost project (CMAKE_SOURCE_DIR, CMAKE_BINARY_DIR)
# instead of this one's. The Windows program is a project of its own.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
outer_paths=$(cd "$source_dir" && grep -rln --include=CMakeLists.txt --include='*.cmake' \
    -e '${CMAKE_SOURCE_DIR}' -e '${CMAKE_BINARY_DIR}' . | grep -v '^./runner/windows/' | grep -v '^./build' || true)
if [ -n "$outer_paths" ]; then
    echo "Paths taken from the outermost project (use PROJECT_SOURCE_DIR, PROJECT_BINARY_DIR):" >&2
    echo "$outer_paths" >&2
    exit 1
fi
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
