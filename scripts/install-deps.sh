#!/usr/bin/env bash
# Installs every Debian package the engine's build, tests, benchmarks and examples need.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  libgc-dev libgmp-dev
  libmpfr-dev libmpfi-dev libmpfrc++-dev
  libflint-dev libntl-dev
  libgivaro-dev fflas-ffpack
  libtbb-dev
  libmemtailor-dev libmathic-dev
  libnormaliz-dev libeantic-dev
  libglpk-dev libfrobby-dev
  liblapack-dev libblas-dev libopenblas-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
