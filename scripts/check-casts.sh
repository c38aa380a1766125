#!/usr/bin/env bash
# No C-style casts outside platform/. The build's -Wold-style-cast keeps most of them
# out, but g++ says nothing about casts inside extern "C" functions (window and dialog
# procedures, exported entry points), so this reruns every C++ file of the build outside
# platform/ through clang++, which does, with the build's own flags.
# Prints each C-style cast found and exits 1; prints nothing and exits 0 when there is
# none. Other clang++ diagnostics are not this check's business and are left out.
# Usage: scripts/check-casts.sh [build dir]   (the build dir must be configured)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
commands=$build/compile_commands.json
[ -f "$commands" ] || { echo "check-casts: $commands: not found (configure the build first)" >&2; exit 2; }

found=$(python3 - "$root" "$commands" <<'EOF' | xargs -0 -P 6 -n 1 bash -c 'eval "$0" 2>&1 || true' | grep -F '[-Wold-style-cast]' | sort -u || true
import json, shlex, sys
root, commands = sys.argv[1], sys.argv[2]
for entry in json.load(open(commands)):
    source = entry['file']
    if not source.startswith(root + '/') or source.startswith(root + '/platform/'):
        continue
    if not source.endswith('.cpp'):
        continue
    args = shlex.split(entry['command'])
    kept, skip = [], False
    for a in args[1:]:
        if skip:
            skip = False
        elif a in ('-o', '-MF', '-MT', '-MQ'):
            skip = True
        elif a not in ('-c', '-MD', '-MMD'):
            kept.append(a)
    line = ['clang++', '-fsyntax-only', '-Wno-everything', '-Wold-style-cast'] + kept
    sys.stdout.write('cd ' + shlex.quote(entry['directory']) + ' && ' + shlex.join(line) + '\0')
EOF
)
[ -z "$found" ] && exit 0
echo "$found"
exit 1
