#!/usr/bin/env bash
# Installs the Debian packages named that are not installed yet, as root or through sudo for a
# normal user. Sourced by the other scripts (`install_missing PACKAGE...`), or run on its own:
#
#   bash scripts/apt.sh PACKAGE...

# Runs a command as root: itself when this is root, else through sudo (which must be there).
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "$(basename "$0"): installing packages needs root or sudo; run as root, or install sudo" >&2
    return 1
  fi
}

package_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# install_missing PACKAGE...: apt's lists are read again only when something is missing.
install_missing() {
  local missing=() p
  for p in "$@"; do package_installed "$p" || missing+=("$p"); done
  ((${#missing[@]})) || return 0
  echo "$(basename "$0"): installing ${missing[*]}"
  as_root apt-get update -qq
  # Through env: sudo does not pass the caller's environment on.
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  (($#)) || { echo "usage: bash scripts/apt.sh PACKAGE..." >&2; exit 2; }
  install_missing "$@"
fi
