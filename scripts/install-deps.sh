#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
# Runs as root on a fresh Debian 12 machine; apt-get is the only source.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev libplist-dev libglib2.0-dev
  libcurl4-openssl-dev libcpp-httplib-dev libicu-dev
  libcairo2-dev libpango1.0-dev libturbojpeg0-dev libpng-dev fonts-dejavu-core fonts-wqy-microhei
  libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev
  xvfb xauth dbus gnome-keyring libsecret-tools libglib2.0-bin libxtst-dev python3-dbus
  openssl python3 python3-gi gir1.2-gtk-3.0
  surf desktop-file-utils
  # bench/pvnet_instructions.sh counts instructions per request under callgrind.
  valgrind
  # make test builds the fuzz targets and SANITIZE=1 the suite with clang: libFuzzer and the
  # sanitizer runtimes are only a recommendation of clang's, which this script does not take.
  clang libclang-rt-14-dev llvm
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq || echo "apt-get update failed; trying the cached package lists" >&2
apt-get install -y -qq --no-install-recommends "${missing[@]}"
