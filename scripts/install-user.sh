#!/usr/bin/env bash
# Installs the built Tavrin for one user, in the layout the updater updates:
#   <root>/versions/<version>/{bin,share}   one folder per version
#   <root>/current -> versions/<version>    the version that runs
# plus a desktop entry and icon under $XDG_DATA_HOME. With --key the version is
# signed (the build must carry the key's public half). With --release DIR and
# --url BASE nothing is installed: the signed version is packed into DIR with
# the feed record latest.json naming BASE/<archive>.
#
# install-user.sh [--build DIR] [--root DIR] [--key FILE] [--release DIR --url BASE]
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVRIN_BUILD_DIR:-$src/build}
data=${XDG_DATA_HOME:-$HOME/.local/share}
root=$data/tavrin
key= release= url=
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2;;
    --root) root=$2; shift 2;;
    --key) key=$2; shift 2;;
    --release) release=$2; shift 2;;
    --url) url=${2%/}; shift 2;;
    *) echo "usage: $0 [--build DIR] [--root DIR] [--key FILE] [--release DIR --url BASE]" >&2; exit 64;;
  esac
done
if [ -n "$release" ] && { [ -z "$key" ] || [ -z "$url" ]; }; then
  echo "a release needs --key and --url" >&2; exit 64
fi
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" | head -n 1; }
version=$(cache_value CMAKE_PROJECT_VERSION)
build_number=$(cache_value TAVRIN_BUILD_NUMBER)
[ -n "$version" ] || { echo "no configured build in $build" >&2; exit 1; }
case "$version" in *[!A-Za-z0-9._+-]*|.*) echo "unusable version $version" >&2; exit 1;; esac

if [ -n "$release" ]; then
  stage=$(mktemp -d)
else
  # Staged inside the root, so that every step after it is a rename.
  mkdir -p "$root"
  root=$(cd -P "$root" && pwd)
  stage=$(mktemp -d "$root/.install-XXXXXX")
fi
trap 'rm -rf "$stage"' EXIT
cmake --install "$build" --prefix "$stage/$version" --component tavrin --strip >/dev/null
if [ -n "$key" ]; then
  "$build/bin/tavrin-sign" sign "$stage/$version" "$version" "${build_number:-0}" "$key" \
    ${release:+"$stage/Tavrin-$version.zip"} > "$stage/signed"
fi

if [ -n "$release" ]; then
  # What the build needs of the system: the newest glibc and Qt symbol
  # versions its programs use.
  needs() { objdump -T "$stage/$version"/bin/* | grep -o "$1[0-9.]*[0-9]" | sed "s/^$1//" | sort -V | tail -n 1; }
  glibc=$(needs GLIBC_)
  qt=$(needs Qt_)
  mkdir -p "$release"
  mv "$stage/Tavrin-$version.zip" "$release/"
  size=$(sed -n 's/^size //p' "$stage/signed")
  sha=$(sed -n 's/^sha256 //p' "$stage/signed")
  cat > "$release/latest.json" <<JSON
{
  "version": "$version",
  "url": "$url/Tavrin-$version.zip",
  "sha256": "$sha",
  "size": $size,
  "minimumSystemVersion": "glibc ${glibc:-0}, Qt ${qt:-6}"
}
JSON
  echo "release $version in $release"
  exit 0
fi

# The new version goes in beside the others; `current` switches by one rename
# and the version it named before is removed, as an update does.
mkdir -p "$root/versions"
previous=$(readlink "$root/current" 2>/dev/null || true)
if [ -e "$root/versions/$version" ]; then
  mv -T "$root/versions/$version" "$stage/previous"
fi
mv -T "$stage/$version" "$root/versions/$version"
ln -s "versions/$version" "$stage/current"
mv -T "$stage/current" "$root/current"
case "$previous" in
  versions/*/*|*..*) ;;
  "versions/$version") ;;
  versions/?*) rm -rf "${root:?}/$previous";;
esac

# Desktop entry and icon, pointing at `current` so that updates keep them right.
mkdir -p "$data/applications" "$data/icons/hicolor/scalable/apps"
exe="$root/current/bin/tavrin"
sed "s|@EXEC@|$(printf '%s' "$exe" | sed 's/[|&\\]/\\&/g')|g" "$root/versions/$version/share/tavrin/tavrin.desktop.in" > "$stage/tavrin.desktop"
mv -f "$stage/tavrin.desktop" "$data/applications/tavrin.desktop"
cp -f "$root/versions/$version/share/icons/hicolor/scalable/apps/tavrin.svg" "$data/icons/hicolor/scalable/apps/"
command -v update-desktop-database >/dev/null && update-desktop-database -q "$data/applications" || true
command -v gtk-update-icon-cache >/dev/null && gtk-update-icon-cache -q -t "$data/icons/hicolor" 2>/dev/null || true
echo "Tavrin $version installed in $root"
