// Fingerprints of the whole program played headless on the built content:
// the title, "Play Game", the level-select screen and level 1 played to its
// win by a pilot that walks the pibbit to every closed cage, back to the
// level-select screen on level 2. Prints one hash over every presented
// frame, one over the sound journal, and one over the samples the mixer
// renders of every sound the run loaded. Two builds that print the same
// three lines drew and played the same thing.
//
// Usage: level1_digest   (from anywhere; reads the built game's folder)

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/audio/mixer.hpp"
#include "game/actor.hpp"
#include "game/game.hpp"
#include "game/globals.hpp"
#include "game/misc.hpp"
#include "game/state.hpp"
#include "plat/capture.hpp"
#include "plat/headless.hpp"
#include "plat/input_events.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"
#include "support/scratch_dir.hpp"

namespace {

namespace fs = std::filesystem;

// Hashes with 64-bit FNV-1a: each byte is XORed into the state and the state is then multiplied by
// the prime, so both the bytes and their order change the result.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    // Feeds the sizeof v raw bytes of v; this file uses it on integers, floats and bools.
    template <class T>
    void value(const T& v) { bytes(&v, sizeof v); }
    // The length goes in before the characters, so "ab" then "c" hashes differently from "a" then
    // "bc".
    void text(const std::string& s) {
        value(s.size());
        bytes(s.data(), s.size());
    }
};

bool endswith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// True if any image call in the frame drew a file whose path ends in the given name; this is how
// the pilot tells which screen is up.
bool drawn(const std::vector<plat::DrawCall>& draws, const std::string& file) {
    for (const auto& d : draws)
        if (d.kind == plat::DrawCall::kImage && endswith(d.image, file)) return true;
    return false;
}

// Puts a level name in the form highlighted() builds: spaces dropped and lower-case ASCII letters
// moved down 32 to upper case, so "big hill" becomes "BIGHILL".
std::string glyphsof(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == ' ') continue;
        out += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    return out;
}

// The highlighted entry of the level-select screen, read from the glyphs
// drawn in the highlight colour with the tiny font.
std::string highlighted(const std::vector<plat::DrawCall>& draws) {
    // Each glyph's frame index becomes the character frame + 33, so frame 32 reads as 'A'; glyphs
    // in any other colour or font are skipped.
    std::string out;
    for (const auto& d : draws) {
        if (d.kind == plat::DrawCall::kImage && endswith(d.image, "tiny.png") && d.r == 0 && d.g == 128 &&
            d.b == 255)
            out += static_cast<char>(d.frame + 33);
    }
    return out;
}

// Runs as the backend's present hook: each call hashes the frame just shown, reads that frame's
// draw calls from the journal, and posts keys the game sees on later frames.
struct Pilot {
    Fnv frames;
    // Latched once levelexit reaches 2 during play, so it stays true on the level-select screen
    // that follows.
    bool won = false;
    bool selected = false;
    // Keys posted down by press() in this call; the next call releases them, so each press lasts
    // one present.
    std::vector<int> pressed;
    // What the pilot last posted for the movement keys, so hold() can post only changes.
    bool right = false, left = false;
    float lastx = -1;
    int stuck = 0, jumping = 0;
    plat::HeadlessBackend* backend = nullptr;

    // Posts a key event only when the wanted state differs from the last one posted, giving one
    // down and one up per hold instead of one per frame.
    void hold(int vk, bool on, bool& state) {
        if (on != state) plat::PostKey(vk, on);
        state = on;
    }

    void operator()(int64_t) {
        const auto& last = backend->last_frame();
        frames.value(plat::FrameHash(plat::FrameView(last)));
        plat::Journal& journal = plat::GetJournal();
        static const std::vector<plat::DrawCall> none;
        // With no journal frame recorded, an empty list is used, so no screen test below matches.
        const auto& draws = journal.frames.empty() ? none : journal.frames.back();
        for (int vk : pressed) plat::PostKey(vk, false);
        pressed.clear();
        if (drawn(draws, "logo.png")) {
            // While the logo is drawn, key 13 is tapped every other present until level 1 has been
            // chosen.
            if (!selected) press(13);
        } else if (drawn(draws, "nz.png")) {
            // Releases right on this screen so no movement key left down by play stays held here.
            hold(game::control_right, false, right);
            const std::string current = highlighted(draws);
            // Level 1 is chosen the first time it is highlighted; after the win the game comes
            // back here with level 2 highlighted, and StopRun ends the run for main to catch.
            if (current == glyphsof(game::data_levelnames[1]) && !won) {
                selected = true;
                press(13);
            } else if (current == glyphsof(game::data_levelnames[2]) && won) {
                throw plat::StopRun{};
            }
        } else if (game::player) {
            play();
        }
        // Clearing after every present keeps frames.back() the draw list of the present being
        // handled and stops the journal from growing over the run.
        journal.frames.clear();
    }

    void press(int vk) {
        plat::PostKey(vk, true);
        pressed.push_back(vk);
    }

    // Targets the cage with flag1 of 0 whose x is nearest the pibbit's; once none is left, both
    // movement keys are released.
    void play() {
        std::shared_ptr<game::typ_misc> target;
        const float px = game::player->x;
        for (std::shared_ptr<game::typ_misc> m : *game::typ_misc::list) {
            if (m->typ != game::misckind::cage || m->flag1 != 0) continue;
            if (!target || std::abs(m->x - px) < std::abs(target->x - px)) target = m;
        }
        if (game::levelexit == 2) won = true;
        if (!target) {
            hold(game::control_right, false, right);
            hold(game::control_left, false, left);
            return;
        }
        hold(game::control_right, target->x > px, right);
        hold(game::control_left, target->x < px, left);
        // Counts presents in a row with an unchanged x. After 3, jump is held for 30 presents and
        // then released; a cage at exactly the pibbit's x holds neither direction, so that case
        // also ends in a jump.
        stuck = (px == lastx) ? stuck + 1 : 0;
        lastx = px;
        if (jumping > 0) {
            if (--jumping == 0) plat::PostKey(game::control_jump, false);
        } else if (stuck >= 3) {
            plat::PostKey(game::control_jump, true);
            jumping = 30;
            stuck = 0;
        }
    }
};

// Every sample the mixer makes of the sound played once from its start.
void HashSamples(const std::string& path, int flags, Fnv& out) {
    plat::Sound sound = plat::LoadSound(path, flags & ~1);
    if (!sound) return;
    // A fresh mixer with one channel per sound keeps each sound's samples independent of the
    // others.
    plat::detail::CoreMixer mixer;
    auto ch = std::make_shared<plat::ChannelData>();
    ch->sound = sound;
    mixer.start(ch);
    std::vector<int16_t> buffer(2 * 4096);
    // Renders in chunks of at most 4096 stereo frames, hashing 2n samples each time: a
    // 10,000-frame sound gives chunks of 4096, 4096 and 1808.
    for (int64_t left = sound->frames; left > 0; left -= 4096) {
        const int n = static_cast<int>(std::min<int64_t>(left, 4096));
        mixer.render(buffer.data(), n);
        out.bytes(buffer.data(), static_cast<size_t>(2 * n) * sizeof(int16_t));
    }
    out.value(sound->frames);
}

}  // namespace

int main() {
    // The run uses a scratch copy of data and media, so files it writes stay out of the built
    // folder; config.dat is removed from the copy before the game starts.
    testing_support::ScratchDir scratch;
    for (const char* folder : {"data", "media"}) {
        fs::copy(fs::path(BRACKENWYN_GAME_DIR) / folder, scratch.path() / folder,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    fs::remove(scratch.path() / "config.dat");

    game::ResetGlobals();
    plat::HeadlessConfig config;
    config.root = scratch.str();
    // One kept frame is enough: the pilot hashes only the frame just presented.
    config.keep_frames = 1;
    plat::HeadlessBackend& backend = plat::InstallHeadless(config);
    Pilot pilot;
    pilot.backend = &backend;
    // std::ref makes the backend call this pilot rather than a copy, so the hash and won flag main
    // reads afterwards are the ones it updated.
    backend.on_present = std::ref(pilot);
    int64_t frames = 0;
    // Only the pilot's StopRun counts as a finished run; the game returning, ending or reaching a
    // run limit each exit with 1.
    try {
        game::run();
        std::printf("the program returned\n");
        return 1;
    } catch (const plat::StopRun&) {
        frames = backend.frames();
    } catch (const plat::ProgramEnded& e) {
        std::printf("the program ended (%d)\n", e.code);
        return 1;
    } catch (const plat::RunLimitReached& e) {
        std::printf("run limit: %s\n", e.what.c_str());
        return 1;
    }
    backend.on_present = nullptr;

    Fnv journal;
    // The set drops repeated (path, flags) pairs and orders them, so a sound loaded twice is
    // rendered once and the sample hash does not depend on load order.
    std::set<std::pair<std::string, int>> loaded;
    for (const plat::AudioEvent& e : plat::GetJournal().audio) {
        journal.value(e.frame);
        journal.text(e.op);
        journal.text(e.path);
        journal.value(e.channel);
        journal.value(e.value);
        journal.value(e.ok);
        // For a LoadSound event the value field holds the flags the sound was loaded with.
        if (e.op == "LoadSound" && e.ok) loaded.insert({e.path, static_cast<int>(e.value)});
    }
    const size_t events = plat::GetJournal().audio.size();
    Fnv samples;
    for (const auto& [path, flags] : loaded) {
        samples.text(path);
        HashSamples(path, flags, samples);
    }
    std::printf("level 1 %s after %lld frames\n", pilot.won ? "won" : "NOT won", static_cast<long long>(frames));
    std::printf("frames:  %016llx\n", static_cast<unsigned long long>(pilot.frames.h));
    std::printf("journal: %016llx (%zu sound events)\n", static_cast<unsigned long long>(journal.h), events);
    std::printf("samples: %016llx (%zu sounds)\n", static_cast<unsigned long long>(samples.h), loaded.size());
    return pilot.won ? 0 : 1;
}
