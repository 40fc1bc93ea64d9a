// Playing one level: the intro, the frames of play, the fade-out and the
// pause menu with its hidden level list.
#pragma once

namespace game {

// Plays the level and returns what comes next: 0 the title, otherwise a
// level entry 1..17 (17 is the ending).
int playlevel(int level);

// The pause menu. Returns the new exit code of the level: 0 resume, 3 exit
// to the title, 4 retry, 5 + n a jump to level entry n.
int gamemenu();

// The hidden list of all level entries; returns the chosen entry, 1..17.
int levelmenu();

}  // namespace game
