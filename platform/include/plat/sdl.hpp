// The backend of the real program (SDL2 window, input, audio, clock).
#pragma once

#include <memory>

#include "plat/backend.hpp"

namespace plat {

std::unique_ptr<Backend> MakeSdlBackend();

}  // namespace plat
