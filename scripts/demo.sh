#!/usr/bin/env bash
# Installs what is missing, builds, makes the sample installation's setup data with cwbuild and
# installs it very silently under Wine, then shows what it installed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
status=0
"$root/scripts/wine-run" --python "$root/scripts/demo.py" "$@" || status=$?
"$root/scripts/wine-run" --stop
exit $status
