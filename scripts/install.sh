#!/usr/bin/env bash
# Installs the built plug-in for the current user.
# Usage: scripts/install.sh [BUILD_DIR]     (default: build/release)
#   BUILD_DIR/ZelvaneWinVst.so   -> ~/.vst/ZelvaneWinVst.so
# The skin is built into the plug-in. PNGs put into
# <data>/Tarvenn Audio/Zelvane/Data/Images/ under the names of its images
# replace them, where <data> is $XDG_DATA_HOME, or ~/.local/share when it is
# unset or not an absolute path (the plug-in looks in the same place).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
plugin="$build/ZelvaneWinVst.so"

if [[ ! -f "$plugin" ]]; then
  echo "install: no plug-in at $plugin; build first (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi
if [[ -z "${HOME:-}" ]]; then
  echo "install: HOME is not set" >&2
  exit 1
fi
data="$HOME/.local/share"
if [[ "${XDG_DATA_HOME:-}" == /* ]]; then data="$XDG_DATA_HOME"; fi
data="${data%/}"
images_dir="$data/Tarvenn Audio/Zelvane/Data/Images"

vst_dir="$HOME/.vst"
mkdir -p "$vst_dir"
# The plug-in checks its own file name, so it keeps it.
cp -f "$plugin" "$vst_dir/ZelvaneWinVst.so"
echo "install: plug-in -> $vst_dir/ZelvaneWinVst.so (the skin is built in)"

shopt -s nullglob
own=("$images_dir"/*.png)
if ((${#own[@]} > 0)); then
  # Earlier installs copied the whole skin there; those copies would hide
  # this build's images. They are the user's files: told, not removed.
  echo "install: ${#own[@]} images in $images_dir/ replace the built-in ones of the same name;"
  echo "    remove those you did not draw yourself to see this version's skin"
else
  echo "install: to re-skin it, put PNGs named as its images into $images_dir/"
fi

case ":${LXVST_PATH:-}:" in
  *":$vst_dir:"*) ;;
  *)
    echo "install: hosts that do not look in ~/.vst find it through LXVST_PATH, e.g. in ~/.profile:"
    echo "    export LXVST_PATH=\"\$HOME/.vst\${LXVST_PATH:+:\$LXVST_PATH}\""
    ;;
esac
