#!/usr/bin/env bash
# Checks the Debian package and the per-user install script.
# Usage: package_test.sh build-deb|contents|lintian|install-uninstall BUILD_DIR WORK_DIR
# The build's plug-in and shared data are staged together with factory files
# whose names are awkward (spaces, brackets, a private mode), so both the
# package and the install meet them even before the factory library exists.
set -euo pipefail

step="$1"
build="$(cd "$2" && pwd)"
work="$3"
root="$(cd "$(dirname "$0")/../.." && pwd)"
deb_dir="$work/deb"
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
expect_same() { # name, expected text, actual text
  if [[ "$2" != "$3" ]]; then
    fail "$1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") >&2 || true
  fi
}
finish() {
  if ((failures > 0)); then echo "$step: $failures failures" >&2; exit 1; fi
  echo "$step: passed"
}

# A build directory holding the plug-ins (VST 2 and the LV2 bundle) and share/zelvane/.
stage_build() {
  local dir="$1"
  rm -rf "$dir"
  mkdir -p "$dir/share/zelvane" "$dir/lv2/zelvane.lv2"
  [[ -f "$build/ZelvaneWinVst.so" ]] || { echo "no plug-in in $build: build it first" >&2; exit 1; }
  cp "$build/ZelvaneWinVst.so" "$dir/"
  cp "$build/lv2/zelvane.lv2/zelvane.so" "$build/lv2/zelvane.lv2/manifest.ttl" "$build/lv2/zelvane.lv2/zelvane.ttl" \
    "$dir/lv2/zelvane.lv2/"
  if [[ -d "$build/share/zelvane" ]]; then cp -R "$build/share/zelvane/." "$dir/share/zelvane/"; fi
  local s="$dir/share/zelvane"
  mkdir -p "$s/Patches/Test Pads" "$s/Waveforms/Test Bells" "$s/Timeline/Test Empty"
  printf 'pad' >"$s/Patches/Test Pads/Glass Pad (Factory).zel"
  printf 'bell' >"$s/Waveforms/Test Bells/bell 1.wfm"
  printf 'private' >"$s/Patches/Test Pads/private.zel"
  chmod 0600 "$s/Patches/Test Pads/private.zel"
}

shared_files() { (cd "$1" && find . -type f | sed 's|^\./||' | LC_ALL=C sort); }

# Type, mode, path and checksum of everything under a folder.
snapshot() {
  (cd "$1" && find . -mindepth 1 -printf '%y %m %p\n' | LC_ALL=C sort)
  (cd "$1" && find . -type f -exec sha256sum {} + | LC_ALL=C sort -k2)
}

the_deb() { ls "$deb_dir"/zelvane_*.deb; }

case "$step" in
build-deb)
  # Only its own folders: the install test may be running beside it.
  rm -rf "$work/stage" "$deb_dir"
  stage_build "$work/stage"
  mkdir -p "$deb_dir"
  [[ -f "$("$root/scripts/package.sh" "$work/stage" "$deb_dir")" ]] || fail "package.sh named no package"
  ;;

contents)
  deb="$(the_deb)"
  stage="$work/stage/share/zelvane"
  # Exactly the plug-in, the docs and every staged data file; nothing else.
  expected="$( {
    echo ./usr/lib/vst/ZelvaneWinVst.so
    printf './usr/lib/lv2/zelvane.lv2/%s\n' manifest.ttl zelvane.so zelvane.ttl
    echo ./usr/share/doc/zelvane/changelog.Debian.gz
    echo ./usr/share/doc/zelvane/copyright
    echo ./usr/share/lintian/overrides/zelvane
    shared_files "$stage" | sed 's|^|./usr/share/zelvane/|'
  } | LC_ALL=C sort)"
  files="" bad_modes=""
  while read -r perm owner _size _date _time path; do
    [[ "$owner" == root/root ]] || bad_modes+="$owner $path"$'\n'
    case "$perm" in
      -rw-r--r--) files+="$path"$'\n' ;;
      drwxr-xr-x) ;;
      *) bad_modes+="$perm $path"$'\n' ;;
    esac
  done < <(dpkg-deb -c "$deb")
  expect_same "the package's files" "$expected" "$(printf '%s' "$files" | LC_ALL=C sort)"
  expect_same "owners and modes (root/root, 0644 files, 0755 folders)" "" "$bad_modes"
  if dpkg-deb -c "$deb" | grep -q 'Test Empty'; then fail "an empty data folder was packaged"; fi

  control="$(dpkg-deb -f "$deb")"
  project_version="$(sed -nE 's/^project\(Zelvane VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")"
  grep -q "^Version: $project_version-" <<<"$control" || fail "version is not the project's $project_version"
  depends="$(sed -n 's/^Depends: //p' <<<"$control" | tr ',' '\n' | sed 's/^ *//; s/ .*//')"
  for lib in libc6 libcairo2 libxcb1 libxcb-keysyms1 libstdc++6; do
    grep -qxF "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
  done

  x="$work/extracted"
  rm -rf "$x"
  dpkg-deb -x "$deb" "$x"
  so="$x/usr/lib/vst/ZelvaneWinVst.so"
  if readelf -d "$so" | grep -Eq 'RPATH|RUNPATH'; then fail "the plug-in carries an rpath"; fi
  if readelf -S "$so" | grep -q '\.symtab'; then fail "the plug-in is not stripped"; fi
  readelf --dyn-syms "$so" | grep -q ' VSTPluginMain$' || fail "stripping lost the entry point"
  lv2so="$x/usr/lib/lv2/zelvane.lv2/zelvane.so"
  if readelf -S "$lv2so" | grep -q '\.symtab'; then fail "the LV2 plug-in is not stripped"; fi
  for entry in lv2_descriptor lv2ui_descriptor; do
    readelf --dyn-syms "$lv2so" | grep -q " $entry\$" || fail "stripping lost $entry"
  done
  cmp -s "$build/lv2/zelvane.lv2/zelvane.ttl" "$x/usr/lib/lv2/zelvane.lv2/zelvane.ttl" || fail "the LV2 Turtle changed"
  cmp -s "$stage/Patches/Test Pads/Glass Pad (Factory).zel" \
    "$x/usr/share/zelvane/Patches/Test Pads/Glass Pad (Factory).zel" || fail "a data file changed on the way"
  ;;

lintian)
  command -v lintian >/dev/null || { echo "lintian is not installed (scripts/setup.sh)"; exit 77; }
  report="$(lintian --pedantic -I "$(the_deb)" 2>/dev/null || true)"
  printf '%s\n' "$report"
  if grep -q '^E:' <<<"$report"; then fail "lintian reports errors"; fi
  ;;

install-uninstall)
  rm -rf "$work/install"
  stage_build "$work/install/build-a"
  stage_build "$work/install/build-b"
  rm "$work/install/build-b/share/zelvane/Waveforms/Test Bells/bell 1.wfm"
  home="$work/install/home"
  data="$home/.local/share"
  shared="$data/zelvane"
  own="$data/Tarvenn Audio/Zelvane"
  mkdir -p "$own/Patches/Mine" "$own/Patches/Empty" "$own/Waveforms/Mine" "$own/Timeline/Mine" "$own/Data" "$home/.vst"
  for f in "Patches/Mine/My Pad (User).zel" Waveforms/Mine/w.wfm Timeline/Mine/t.ztl Data/MidiLearnMappings.dat; do
    printf '%s' "$f" >"$own/$f"
  done
  printf 'elf' >"$home/.vst/Other.so"
  before="$(snapshot "$home")"
  run() { env -u XDG_DATA_HOME HOME="$home" "$root/scripts/install.sh" "$@"; }

  run "$work/install/build-a" >/dev/null
  cmp -s "$build/ZelvaneWinVst.so" "$home/.vst/ZelvaneWinVst.so" || fail "the plug-in was not installed"
  cmp -s "$build/lv2/zelvane.lv2/zelvane.so" "$home/.lv2/zelvane.lv2/zelvane.so" || fail "the LV2 plug-in was not installed"
  expect_same "the shared data installed" \
    "$( (shared_files "$work/install/build-a/share/zelvane"; echo .install-manifest) | LC_ALL=C sort)" \
    "$(shared_files "$shared")"

  # A newer build without one of the files: the reinstall takes it away.
  run "$work/install/build-b" >/dev/null
  [[ ! -e "$shared/Waveforms/Test Bells/bell 1.wfm" ]] || fail "a reinstall left a file the new build dropped"
  [[ -f "$shared/Patches/Test Pads/Glass Pad (Factory).zel" ]] || fail "a reinstall lost a file"

  # The user changes one installed file, adds one of their own beside it, and
  # the manifest is edited to name their files: all of these stay.
  printf ' edited' >>"$shared/Patches/Test Pads/Glass Pad (Factory).zel"
  printf 'added' >"$shared/Patches/Test Pads/added by me.zel"
  {
    echo "f $(sha256sum <"$home/.vst/Other.so" | cut -c1-64) $home/.vst/Other.so"
    echo "f $(sha256sum <"$own/Data/MidiLearnMappings.dat" | cut -c1-64) $shared/../Tarvenn Audio/Zelvane/Data/MidiLearnMappings.dat"
    echo "d $own/Patches/Empty"
  } >>"$shared/.install-manifest"
  out="$(run --uninstall 2>&1)"
  grep -q 'kept .*Glass Pad (Factory).zel (changed' <<<"$out" || fail "the changed file was not reported: $out"

  expect_same "what is left of the shared folder" \
    "$(printf '%s\n' 'Patches/Test Pads/Glass Pad (Factory).zel' 'Patches/Test Pads/added by me.zel')" \
    "$(shared_files "$shared")"
  rm -rf "$shared"
  expect_same "the home after install, reinstall and uninstall" "$before" "$(snapshot "$home")"

  # A home with nothing in it and the data folder moved by XDG_DATA_HOME:
  # the uninstall takes away every folder the install made.
  home="$work/install/empty-home"
  mkdir -p "$home"
  HOME="$home" XDG_DATA_HOME="$home/data/" "$root/scripts/install.sh" "$work/install/build-a" >/dev/null
  [[ -f "$home/data/zelvane/Patches/Test Pads/Glass Pad (Factory).zel" ]] || fail "XDG_DATA_HOME was not honoured"
  HOME="$home" XDG_DATA_HOME="$home/data" "$root/scripts/install.sh" --uninstall >/dev/null
  expect_same "an empty home after install and uninstall" "" "$(cd "$home" && find . -mindepth 1)"

  # Without a record nothing is removed, and that is not an error.
  mkdir -p "$home/.vst" && printf 'elf' >"$home/.vst/ZelvaneWinVst.so"
  HOME="$home" XDG_DATA_HOME="$home/data" "$root/scripts/install.sh" --uninstall >/dev/null ||
    fail "an uninstall with nothing recorded failed"
  [[ -f "$home/.vst/ZelvaneWinVst.so" ]] || fail "an unrecorded plug-in was removed"
  ;;

*)
  echo "unknown step $step" >&2
  exit 2
  ;;
esac
finish
