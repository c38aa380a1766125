#!/usr/bin/env bash
# The one include rule of the tree: a folder includes only itself and the folders listed
# for it below, each of which sits lower in the tree's layers. A file belongs to the
# longest folder of the table that holds it, and so does every file it includes.
# Prints each include that breaks the rule and exits 1; prints nothing and exits 0 when
# every include keeps it. Usage: scripts/check-layers.sh [source root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

# folder               may include, besides itself and the standard and library headers
rules='
platform
host/protocol
fixmath                host/protocol platform
resources              host/protocol platform
slider                 host/protocol platform
host                   host/protocol fixmath platform
engine                 host host/protocol fixmath platform
ui                     engine slider resources host host/protocol fixmath platform
host/run               ui engine slider resources host host/protocol fixmath platform
lumograph/result       platform
lumograph/parallel     platform
lumograph/image        lumograph/parallel lumograph/result platform
lumograph/resample     platform
lumograph/session      lumograph/image lumograph/resample lumograph/parallel lumograph/result host/protocol platform
apps                   lumograph/session lumograph/image lumograph/resample lumograph/parallel lumograph/result host/protocol platform
'

folders=$(awk 'NF { print $1 }' <<<"$rules")
# Every source file of a folder in the table, with the path of every file it includes.
find $folders -maxdepth 0 >/dev/null # a folder of the table that is gone is a fault too
find $folders \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.inc' \) -print0 |
    xargs -0 grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' |
    awk -v rules="$rules" '
    BEGIN {
        n = split(rules, lines, "\n")
        for (i = 1; i <= n; ++i) {
            m = split(lines[i], f, /[[:space:]]+/)
            if (m == 0 || f[1] == "") continue
            folder[f[1]] = 1
            allowed[f[1] SUBSEP f[1]] = 1
            for (j = 2; j <= m; ++j) if (f[j] != "") allowed[f[1] SUBSEP f[j]] = 1
        }
    }
    # The longest folder of the table that holds the path, or "" for none.
    function layer(path,    best, d) {
        best = ""
        for (d in folder)
            if (index(path, d "/") == 1 && length(d) > length(best)) best = d
        return best
    }
    {
        file = $0; sub(/:.*/, "", file)
        target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
        # A path that climbs with .. could name any folder: it is never allowed.
        if (target ~ /(^|\/)\.\.(\/|$)/) {
            printf "%s includes %s: no include climbs with ..\n", file, target
            bad = 1
            next
        }
        from = layer(file)
        to = layer(target)
        # An include named from the file itself (a generated .inc beside it) stays local.
        if (to == "" && target !~ /\//) next
        if (to == "" || !((from SUBSEP to) in allowed)) {
            printf "%s includes %s: %s may not include %s\n", file, target, from, (to == "" ? target : to)
            bad = 1
        }
    }
    END { exit bad }'
