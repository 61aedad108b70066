#!/bin/sh
# Installs the Debian packages the project needs that are missing. As root it runs
# apt-get; otherwise it prints the one apt-get line to run and fails.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
missing=""
for p in $(grep -v '^#' "$here/packages.txt"); do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends $missing
else
    echo "Some packages are missing. Install them with:"
    echo "  sudo apt-get install -y$missing"
    exit 1
fi
