#!/bin/sh
# Installs the Debian packages that building and testing bldosrt need, when they are missing:
# the Windows build's cross compiler and wine, which runs its tests, included, and the locale
# sources from which a test of BL.BAT makes a Polish locale for wine.
# As root it runs apt-get; otherwise it names what to install.
packages="cmake ninja-build g++ clang libclang-rt-dev pkg-config libncurses-dev googletest libgtest-dev libbenchmark-dev tmux fteqcc darkplaces-server dpkg-dev man-db jq g++-mingw-w64-x86-64-posix wine wine64 unzip locales"
missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "installing:$missing"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
else
  echo "bldosrt needs these packages; install them with: sudo apt-get install$missing" >&2
  exit 1
fi
