// Sound effects and the looping song.
#pragma once

#include "plat/platform.hpp"

namespace game {

// The record of one started effect.
struct typ_sound {
    plat::Channel channel;
    plat::Sound snd;

    static plat::List<typ_sound> list;

    // mode 0: keep an instance that still plays; 1: restart it; 2: overlap.
    // A null sound, or a sound volume of 0, starts nothing.
    static int make(const plat::Sound& sound, int mode);
};

// Stops the song and forgets the effect records (their channels play on).
int stopmusic();
// Makes song the current song (loaded anew when the number changes) and sets
// its volume to volume_music / 10 x volume.
int handlemusic(int song, float volume);
// Starts opening the song on the platform's threads, for the handlemusic
// that will change to it next.
void prefetchmusic(int song);

}  // namespace game
