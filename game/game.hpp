// The game's entry: start-up, then the title loop, which never returns.
#pragma once

namespace game {

int run();

}  // namespace game
