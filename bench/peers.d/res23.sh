#!/bin/bash
# Free resolutions by algorithms 2 and 3 beside Singular's nres and mres: the
# cases and the output of res.sh.
#
#   bench/peers.d/res23.sh [BUILD_DIR]      (default build)
RES_ALGORITHMS="2 3" RES_PEERS="nres mres" RES_NAME=res23.sh \
  exec bash "$(dirname "$0")/res.sh" "$@"
