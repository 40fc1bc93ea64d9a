// Whole-screen tests: start-up on the test content, then a screen run with
// scripted input and read back through the draw trace and audio journal.
#pragma once

#include <functional>

#include "content_fixture.hpp"
#include "game/startup.hpp"
#include "game_test.hpp"
#include "plat/platform.hpp"

namespace gametest {

class ScreenTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        writecontent(dir, content());
    }
    virtual ContentOptions content() { return {}; }

    // Start-up, then clears what start-up left in the journal so frame i of
    // frames() is the i-th frame the screen presents (0-based).
    void start() {
        game::startup();
        auto& j = plat::GetJournal();
        j.draws.clear();
        j.frames.clear();
        j.audio.clear();
        j.files.clear();
        first_frame = backend->frames();
    }
    const std::vector<std::vector<plat::DrawCall>>& frames() const {
        return plat::GetJournal().frames;
    }
    int presented() const { return static_cast<int>(backend->frames() - first_frame); }

    // Key presses, counted in the screen's own frames: a tap at f is read by
    // the screen's frame f + 1 (1-based), the first frame after the f-th flip.
    void tap(int f, int vk, int64_t micros = 0) { backend->tap(first_frame + f, vk, micros); }

    std::vector<plat::AudioEvent> audio(const std::string& op, const std::string& file = "") const {
        std::vector<plat::AudioEvent> out;
        for (const auto& e : plat::GetJournal().audio)
            if (e.op == op && (file.empty() || endswith(e.path, file))) out.push_back(e);
        return out;
    }
    bool wrotesettings() const {
        for (const auto& e : plat::GetJournal().files)
            if (e.op == "WriteFile" && endswith(e.arg, "config.dat")) return true;
        return false;
    }

    int64_t first_frame = 0;
};

}  // namespace gametest
