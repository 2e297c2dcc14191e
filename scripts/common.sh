# What the scripts share. Source it; it sets `top` to the top of the tree.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

die() {
  echo "scripts/$(basename "$0"): $*" >&2
  exit 1
}

as_root() {
  if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# Installs whatever is missing of packages.txt, and of the packages given.
install_packages() {
  command -v dpkg-query >/dev/null || die "dpkg-query is missing: these scripts need Debian 12"
  local package missing=()
  for package in $(sed 's/#.*//' "$top/scripts/packages.txt") "$@"; do
    [[ $(dpkg-query -Wf '${db:Status-Status}' "$package" 2>/dev/null) == installed* ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || command -v sudo >/dev/null || die "sudo is missing: as root, apt-get install ${missing[*]}"
  echo "Installing ${missing[*]}"
  as_root apt-get -qq update || echo "Some package lists could not be updated; trying with those there are."
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -qq install --no-install-recommends "${missing[@]}" >/dev/null ||
    die "could not install ${missing[*]}"
}

# build PRESET [TARGET...]: configures on first use, builds, and sets `build` to the preset's folder.
build() {
  local preset=$1
  shift
  build=$top/build
  [[ $preset == default ]] || build+=-$preset
  [[ -f $build/build.ninja ]] || (cd "$top" && cmake --preset "$preset" --log-level=WARNING >/dev/null)
  ninja -C "$build" "$@"
}
