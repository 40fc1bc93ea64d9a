/*
 * Plays sound effects and the looping song. typ_sound::make first drops records whose channel has
 * stopped, then applies its mode against records of the same sound. It then cues a new channel at
 * volume_sound / 10, starts it, and records it. handlemusic loads a song only when the number
 * changes but sets the volume on every call. stopmusic forgets every record and resets the song
 * number so the next handlemusic loads again.
 */
#include "game/sound.hpp"

#include <string>

#include "game/globals.hpp"
#include "game/failure.hpp"

namespace game {

plat::List<typ_sound> typ_sound::list = plat::CreateList<typ_sound>();

int typ_sound::make(const plat::Sound& sound, int mode) {
    if (!sound) return 0;
    if (volume_sound == 0) return 0;
    // Recreates the list if it has been cleared to null.
    if (!list) list = plat::CreateList<typ_sound>();
    for (const auto& rec : *list) {
        if (!plat::ChannelPlaying(rec->channel)) plat::ListRemove(list, rec);
    }
    if (mode < 2) {
        for (const auto& rec : *list) {
            if (rec->snd != sound) continue;
            if (mode == 0) return 0;
            if (mode == 1) {
                plat::StopChannel(rec->channel);
                plat::ListRemove(list, rec);
            }
        }
    }
    auto rec = std::make_shared<typ_sound>();
    rec->snd = sound;
    // The channel is cued paused so its volume is set before anything is heard.
    rec->channel = plat::CueSound(sound, nullptr);
    plat::SetChannelVolume(rec->channel, static_cast<float>(volume_sound) / 10.0f);
    plat::ResumeChannel(rec->channel);
    plat::ListAddLast(list, rec);
    return 0;
}

int stopmusic() {
    plat::ClearList(typ_sound::list);
    // -1 makes any later handlemusic call count as a change of song.
    musicnumber = -1;
    if (musicchannel) plat::StopChannel(musicchannel);
    musicchannel.reset();
    return 0;
}

namespace {

std::string songpath(int song) { return "media\\sounds\\music" + plat::IntToString(song) + ".ogg"; }

}  // namespace

void prefetchmusic(int song) { plat::PrefetchSounds({songpath(song)}); }

int handlemusic(int song, float volume) {
    if (song != musicnumber) {
        if (musicchannel) plat::StopChannel(musicchannel);
        musicchannel.reset();
        musicnumber = song;
        const std::string path = songpath(song);
        plat::Sound music = plat::LoadSound(path, 1);
        // A song that fails to load ends the program through stopwithmessage with its path.
        if (!music) stopwithmessage(path);
        musicchannel = plat::PlaySound(music, nullptr);
    }
    plat::SetChannelVolume(musicchannel,
                           (static_cast<float>(volume_music) / 10.0f) * volume);
    return 0;
}

}  // namespace game
