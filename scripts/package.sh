#!/usr/bin/env bash
# Builds the Debian package from a finished build.
# Usage: scripts/package.sh [BUILD_DIR [OUT_DIR]]   (default: build/release, OUT_DIR = BUILD_DIR)
#   BUILD_DIR/ZelvaneWinVst.so   -> /usr/lib/vst/ZelvaneWinVst.so (stripped)
#   BUILD_DIR/lv2/zelvane.lv2/   -> /usr/lib/lv2/zelvane.lv2/ (the library stripped)
#   BUILD_DIR/share/zelvane/     -> /usr/share/zelvane/ (factory library and manual, read-only)
#   packaging/copyright, packaging/changelog -> /usr/share/doc/zelvane/
#   packaging/lintian-overrides  -> /usr/share/lintian/overrides/zelvane
# The version is the top entry of packaging/changelog, whose upstream part must
# be the project's version; the dependencies are computed from the plug-in's
# linked libraries. Prints the path of the .deb it wrote.
set -euo pipefail
umask 022

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
out="${2:-$build}"
plugin="$build/ZelvaneWinVst.so"
bundle="$build/lv2/zelvane.lv2"
share="$build/share/zelvane"

die() { echo "package: $*" >&2; exit 1; }

[[ -f "$plugin" ]] || die "no plug-in at $plugin; build first (cmake --preset release && cmake --build --preset release)"
for f in zelvane.so manifest.ttl zelvane.ttl; do
  [[ -f "$bundle/$f" ]] || die "no $f in the LV2 bundle $bundle/; build first"
done
for tool in dpkg-deb dpkg-shlibdeps dpkg-parsechangelog readelf strip gzip md5sum; do
  command -v "$tool" >/dev/null || die "$tool is missing (scripts/setup.sh installs it)"
done

changelog="$root/packaging/changelog"
version="$(dpkg-parsechangelog -l "$changelog" -S Version)"
project_version="$(sed -nE 's/^project\(Zelvane VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")"
[[ "${version%-*}" == "$project_version" ]] ||
  die "packaging/changelog is at $version but the project at $project_version; add a changelog entry"
# Every file gets the date of the changelog entry, so the same build gives the same package.
SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l "$changelog" -S Timestamp)"
export SOURCE_DATE_EPOCH
arch="$(dpkg --print-architecture)"

stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
# dpkg-shlibdeps expects a source tree: debian/control and the package under debian/<name>.
pkg="$stage/debian/zelvane"
mkdir -p "$pkg/DEBIAN" "$pkg/usr/lib/vst" "$pkg/usr/lib/lv2/zelvane.lv2" "$pkg/usr/share/doc/zelvane" \
  "$pkg/usr/share/lintian/overrides"
printf 'Source: zelvane\n\nPackage: zelvane\nArchitecture: any\n' >"$stage/debian/control"

so="$pkg/usr/lib/vst/ZelvaneWinVst.so"
lv2so="$pkg/usr/lib/lv2/zelvane.lv2/zelvane.so"
install -m 0644 "$plugin" "$so"
install -m 0644 "$bundle/zelvane.so" "$lv2so"
install -m 0644 "$bundle/manifest.ttl" "$bundle/zelvane.ttl" "$pkg/usr/lib/lv2/zelvane.lv2/"
for lib in "$so" "$lv2so"; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$lib"
  if readelf -d "$lib" | grep -Eq '\((RPATH|RUNPATH)\)'; then
    die "$lib carries an rpath; a packaged plug-in must find its libraries in the system's places"
  fi
done

if [[ -d "$share" ]]; then
  mkdir -p "$pkg/usr/share/zelvane"
  # Regular files only, read-only for everyone but root; empty folders are left out.
  (cd "$share" && find . -type f -print0) | while IFS= read -r -d '' f; do
    install -D -m 0644 "$share/$f" "$pkg/usr/share/zelvane/$f"
  done
  find "$pkg/usr/share/zelvane" -depth -type d -empty -delete
fi

install -m 0644 "$root/packaging/copyright" "$pkg/usr/share/doc/zelvane/copyright"
gzip -9n <"$changelog" >"$pkg/usr/share/doc/zelvane/changelog.Debian.gz"
chmod 0644 "$pkg/usr/share/doc/zelvane/changelog.Debian.gz"
install -m 0644 "$root/packaging/lintian-overrides" "$pkg/usr/share/lintian/overrides/zelvane"

depends="$(cd "$stage" && dpkg-shlibdeps -O -e"debian/zelvane/usr/lib/vst/ZelvaneWinVst.so" \
  -e"debian/zelvane/usr/lib/lv2/zelvane.lv2/zelvane.so" 2>/dev/null |
  sed -n 's/^shlibs:Depends=//p')"
[[ -n "$depends" ]] || die "dpkg-shlibdeps found no dependencies for the plug-in"

installed_kib="$(du -sk --apparent-size "$pkg/usr" | cut -f1)"
{
  echo "Package: zelvane"
  echo "Version: $version"
  echo "Architecture: $arch"
  echo "Maintainer: Zelvane developers <zelvane@example.org>"
  echo "Installed-Size: $installed_kib"
  echo "Depends: $depends"
  echo "Section: sound"
  echo "Priority: optional"
  echo "Description: $(cat "$root/packaging/description")"
} >"$pkg/DEBIAN/control"
(cd "$pkg" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$pkg/DEBIAN/md5sums"
chmod 0644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"
find "$pkg" -type d -exec chmod 0755 {} +
find "$pkg" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$out"
deb="$(cd "$out" && pwd)/zelvane_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "$deb"
