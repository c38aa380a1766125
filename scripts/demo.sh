#!/usr/bin/env bash
# Runs the main job on the built-in test card.
set -euo pipefail
build=${1:-build}
exec "$build/bin/domewarp" demo
