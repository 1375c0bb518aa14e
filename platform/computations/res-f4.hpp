// The frame-based resolution factory (algorithms 4 and 5).
#pragma once

#include "schreyer-resolutions/res-f4-computation.hpp"
