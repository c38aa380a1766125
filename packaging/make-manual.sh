#!/usr/bin/env bash
# Writes the manual page of the domewarp command from its own help: help2man turns
# `domewarp --help` into the page, and the help of every subcommand follows as a section.
# Usage: make-manual.sh COMMAND OUTPUT
set -euo pipefail
command=$1
output=$2
include=$(mktemp)
trap 'rm -f "$include"' EXIT
{
    for sub in apply demo about plugins; do
        echo "[${sub^^} OPTIONS]"
        echo ".nf"
        # roff reads a leading dot or quote as a request, and a backslash as an escape.
        "$command" "$sub" --help | sed -e 's/\\/\\e/g' -e "s/^\([.']\)/\\\\\&\1/"
        echo ".fi"
        echo
    done
    echo "[FILES]"
    echo "The plug-in is found at ../lib/domewarp/plugins/domewarp.so beside the command (in the"
    echo "build tree: ../plugins/domewarp.so), or where --plugin names it."
} > "$include"
version=$("$command" --version | head -n 1)
mkdir -p "$(dirname "$output")"
help2man --no-info --no-discard-stderr --name="maps the selected area of an image onto a sphere" \
    --version-string="${version#domewarp }" --include="$include" --output="$output.tmp" "$command"
mv "$output.tmp" "$output"
