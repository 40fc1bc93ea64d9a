// The program: the SDL backend under the game. No arguments, no environment.
#include "game/game.hpp"
#include "plat/sdl.hpp"

int main() {
    plat::InstallBackend(plat::MakeSdlBackend());
    return game::run();
}
