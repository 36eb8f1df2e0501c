#!/bin/sh
# Runs a fuzz target with, besides its committed seeds, seeds that a build
# makes (the built shell, the packed shipped skin): those are copied into a
# folder of the build tree when they exist and the folder is passed as one
# more corpus. Usage: with-built-seeds.sh SEED_DIR FILE... -- TARGET ARG...
set -e
seeds="$1"
shift
mkdir -p "$seeds"
while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    # Named after their folder too: both Windows builds make a MicroClient.exe.
    if [ -f "$1" ]; then cp -f "$1" "$seeds/$(basename "$(dirname "$1")")-$(basename "$1")"; fi
    shift
done
[ "$1" = "--" ] && shift
exec "$@" "$seeds"
