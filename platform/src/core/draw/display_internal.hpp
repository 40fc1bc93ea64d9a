// The back buffer as the drawing calls see it.
#pragma once

#include "blit.hpp"

namespace plat::detail {

// The back buffer as a blit target.
Target BackBufferTarget();

}  // namespace plat::detail
