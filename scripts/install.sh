#!/usr/bin/env bash
# Installs the built plug-in and its shared data for the current user, or removes them.
# Usage: scripts/install.sh [BUILD_DIR]     (default: build/release)
#        scripts/install.sh --uninstall
#   BUILD_DIR/ZelvaneWinVst.so    -> ~/.vst/ZelvaneWinVst.so (VST 2)
#   BUILD_DIR/lv2/zelvane.lv2/    -> ~/.lv2/zelvane.lv2/ (LV2)
#   BUILD_DIR/share/zelvane/...   -> <data>/zelvane/... (factory library and manual;
#                                    the plug-in reads this folder before /usr/share/zelvane)
# where <data> is $XDG_DATA_HOME, or ~/.local/share when it is unset or not an
# absolute path (the plug-in looks in the same place).
# Every file and folder it creates is listed in <data>/zelvane/.install-manifest
# with the file's checksum; --uninstall removes exactly those, keeps any file
# changed since, and never touches <data>/Tarvenn Audio/Zelvane/ (your own
# patches, waveforms, timeline presets, MIDI mappings and skin images).
# The skin is built into the plug-in. PNGs put into
# <data>/Tarvenn Audio/Zelvane/Data/Images/ under the names of its images
# replace them.
set -euo pipefail
umask 022

root="$(cd "$(dirname "$0")/.." && pwd)"
mode=install
if [[ "${1:-}" == "--uninstall" ]]; then
  mode=uninstall
  shift
fi
if [[ $# -gt 1 || "${1:-}" == -* ]]; then
  echo "usage: scripts/install.sh [BUILD_DIR] | --uninstall" >&2
  exit 2
fi
build="${1:-$root/build/release}"
build="${build%/}"

if [[ -z "${HOME:-}" ]]; then
  echo "install: HOME is not set" >&2
  exit 1
fi
home="$(realpath -ms -- "$HOME")"
data="$home/.local/share"
if [[ "${XDG_DATA_HOME:-}" == /* ]]; then data="$(realpath -ms -- "$XDG_DATA_HOME")"; fi
images_dir="$data/Tarvenn Audio/Zelvane/Data/Images"
vst_dir="$home/.vst"
plugin_dest="$vst_dir/ZelvaneWinVst.so"
lv2_dir="$home/.lv2"
bundle_dest="$lv2_dir/zelvane.lv2"
shared="$data/zelvane"
manifest="$shared/.install-manifest"

# A manifest line names something this script may remove: the plug-in, a file
# of the LV2 bundle or under the shared folder, or (for folders) one of those
# places or a parent of them. Anything else, or a path that climbs with "..", is refused, so an
# edited manifest cannot remove the user's files.
allowed() {
  local kind="$1" path="$2"
  case "$path/" in */../* | */./* | *//*) return 1 ;; esac
  [[ "$path" == "$plugin_dest" || "$path" == "$shared/"* || "$path" == "$bundle_dest/"* ]] && return 0
  if [[ "$kind" == d ]]; then
    [[ "$path" == "$vst_dir" || "$path" == "$shared" || "$path" == "$bundle_dest" ||
       "$vst_dir/" == "$path/"* || "$shared/" == "$path/"* || "$bundle_dest/" == "$path/"* ]] && return 0
  fi
  return 1
}

# Removes what the manifest lists. With "keep-dirs" (a reinstall) the folders
# stay and their lines are printed for the new manifest, and changed files
# are left quietly (the new install replaces those it brings again).
kept_files=0
remove_recorded() {
  local dirs_mode="$1" line kind sum path
  local -a dirs=()
  while IFS= read -r line || [[ -n "$line" ]]; do
    [[ -n "$line" ]] || continue
    kind="${line:0:1}"
    if [[ "$kind" == f ]]; then
      sum="${line:2:64}"
      path="${line:67}"
    else
      path="${line:2}"
    fi
    if [[ "$kind" != [fd] ]] || ! allowed "$kind" "$path"; then
      echo "install: ignored a manifest line outside the install: $line" >&2
      continue
    fi
    if [[ "$kind" == d ]]; then
      dirs+=("$path")
    elif [[ -L "$path" || ( -e "$path" && ! -f "$path" ) ]]; then
      echo "install: kept $path (no longer the file installed there)" >&2
      kept_files=$((kept_files + 1))
    elif [[ -f "$path" ]]; then
      if [[ "$(sha256sum <"$path" | cut -c1-64)" == "$sum" ]]; then
        rm -f -- "$path"
      elif [[ "$dirs_mode" != keep-dirs ]]; then
        echo "install: kept $path (changed since it was installed)" >&2
        kept_files=$((kept_files + 1))
      fi
    fi
  done <"$manifest"
  if [[ "$dirs_mode" == keep-dirs ]]; then
    for path in "${dirs[@]}"; do
      [[ -d "$path" ]] && printf 'd %s\n' "$path"
    done
    return 0
  fi
  rm -f -- "$manifest"
  # Deepest first: in reverse order every folder comes before its parent.
  # Only empty folders go; one that holds anything else stays.
  if ((${#dirs[@]} > 0)); then
    while IFS= read -r path; do
      [[ -d "$path" && ! -L "$path" ]] && rmdir -- "$path" 2>/dev/null || true
    done < <(printf '%s\n' "${dirs[@]}" | LC_ALL=C sort -r -u)
  fi
}

if [[ "$mode" == uninstall ]]; then
  if [[ ! -f "$manifest" ]]; then
    echo "install: nothing to remove: no record of an install in $shared/"
    if [[ -f "$plugin_dest" ]]; then
      echo "    $plugin_dest was not installed by this script (or by an older one): delete it yourself"
    fi
    exit 0
  fi
  remove_recorded remove-dirs
  echo "install: removed the plug-ins (VST 2 and LV2) and the shared data it installed"
  if ((kept_files > 0)); then
    echo "install: kept $kept_files changed files (listed above)"
  fi
  echo "install: your own files in $data/Tarvenn Audio/Zelvane/ stay"
  exit 0
fi

plugin="$build/ZelvaneWinVst.so"
if [[ ! -f "$plugin" ]]; then
  echo "install: no plug-in at $plugin; build first (cmake --preset release && cmake --build --preset release)" >&2
  exit 1
fi

# Lines of the new manifest: folders (as created, parents first), then files.
new_dirs=()
new_files=()
if [[ -f "$manifest" ]]; then
  # A reinstall: what the last one put there and nobody changed goes first,
  # so files a newer build dropped do not linger.
  mapfile -t new_dirs < <(remove_recorded keep-dirs)
  rm -f -- "$manifest"
fi

# mkdir -p that records each folder it creates.
make_dir() {
  local target="$1" path="" part
  local -a parts
  IFS=/ read -r -a parts <<<"${target#/}"
  for part in "${parts[@]}"; do
    path="$path/$part"
    if [[ ! -d "$path" ]]; then
      mkdir -- "$path"
      new_dirs+=("d $path")
    fi
  done
}

install_file() {
  local src="$1" dest="$2" mode="$3"
  make_dir "$(dirname -- "$dest")"
  cp -f -- "$src" "$dest"
  chmod "$mode" -- "$dest"
  new_files+=("f $(sha256sum <"$dest" | cut -c1-64) $dest")
}

# The plug-in checks its own file name, so it keeps it.
install_file "$plugin" "$plugin_dest" 0755
echo "install: plug-in -> $plugin_dest (the skin is built in)"

bundle="$build/lv2/zelvane.lv2"
if [[ -f "$bundle/zelvane.so" && -f "$bundle/manifest.ttl" && -f "$bundle/zelvane.ttl" ]]; then
  install_file "$bundle/zelvane.so" "$bundle_dest/zelvane.so" 0755
  install_file "$bundle/manifest.ttl" "$bundle_dest/manifest.ttl" 0644
  install_file "$bundle/zelvane.ttl" "$bundle_dest/zelvane.ttl" 0644
  echo "install: LV2 plug-in -> $bundle_dest/"
else
  echo "install: no LV2 bundle at $bundle/: only the VST 2 plug-in installed"
fi

copied=0
if [[ -d "$build/share/zelvane" ]]; then
  while IFS= read -r -d '' f; do
    f="${f#./}"
    if [[ "$f" == *$'\n'* ]]; then
      echo "install: skipped a file whose name holds a line break: ${f@Q}" >&2
      continue
    fi
    install_file "$build/share/zelvane/$f" "$shared/$f" 0644
    copied=$((copied + 1))
  done < <(cd "$build/share/zelvane" && find . -type f -print0 | LC_ALL=C sort -z)
fi
if ((copied > 0)); then
  echo "install: $copied factory files (library and manual) -> $shared/"
else
  echo "install: $build/share/zelvane/ holds nothing: no factory library or manual installed"
fi

make_dir "$shared"
printf '%s\n' "${new_dirs[@]}" "${new_files[@]}" >"$manifest.new"
mv -f -- "$manifest.new" "$manifest"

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
echo "install: scripts/install.sh --uninstall removes it again"
