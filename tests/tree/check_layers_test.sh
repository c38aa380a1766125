#!/usr/bin/env bash
# Runs the layer check on small trees: one that keeps the rule, then each with one
# include that breaks it, which the check must name.
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A tree with every folder of the table and a few includes that keep the rule.
make_tree() {
    rm -rf "$work/tree"
    for d in $(awk '/^rules=/{on=1; next} /^'"'"'$/{on=0} on && NF {print $1}' "$check"); do
        mkdir -p "$work/tree/$d"
    done
    cd "$work/tree"
    printf '#include <cstdint>\n' >host/protocol/codes.h
    printf '#include "host/protocol/codes.h"\n#include "platform/types.h"\n' >fixmath/fix.h
    printf '#include "fixmath/fix.h"\n#include "host/state.h"\n' >engine/tile.cpp
    printf '#include "host/protocol/codes.h"\n' >host/state.h
    printf '#include "ui/dialog.h"\n#include "engine/tile.h"\n' >host/run/entry.cpp
    printf '#include "host/protocol/codes.h"\n#include "lumograph/result/outcome.h"\n' >apps/main.cpp
    printf '#include "font.inc"\n' >platform/font.cpp
    cd - >/dev/null
}

expect() { # expect STATUS WHAT [TEXT]: the check exits STATUS on the tree and prints TEXT
    local status=$1 what=$2 text=${3:-}
    local out
    out=$(bash "$check" "$work/tree" 2>&1)
    local got=$?
    if [[ $got -ne $status ]] || [[ -n $text && $out != *"$text"* ]] || [[ -z $text && -n $out ]]; then
        echo "FAIL: $what: exit $got, output: ${out:-<none>}"
        failed=1
    fi
}

make_tree
expect 0 "a tree that keeps the rule"

while IFS='|' read -r file include what; do
    make_tree
    printf '#include "%s"\n' "$include" >>"$work/tree/$file"
    expect 1 "$what" "$file includes $include"
done <<'CASES'
engine/tile.cpp|ui/dialog.h|the engine reaching up into the dialogs
fixmath/fix.h|host/protocol/../state.h|the fixed-point library reaching into the plug-in's state
fixmath/fix.h|host/state.h|the fixed-point library including the plug-in's state
host/protocol/codes.h|host/state.h|the protocol leaf including the plug-in
host/state.h|host/run/steps.h|the plug-in's base including its top
apps/main.cpp|host/state.h|the command including the plug-in's internals
lumograph/image/image.h|lumograph/session/run.h|image code including the host library
platform/font.cpp|host/protocol/codes.h|the platform including the plug-in
ui/dialog.h|nowhere/else.h|an include from outside the tree's folders
CASES
exit $failed
