// The options screen: every item, the key capture, leaving and saving.
#include <filesystem>

#include "game/options.hpp"
#include "screen_test.hpp"

namespace {

using namespace game;
using gametest::DrawnText;
using gametest::glyphsof;
using gametest::texts;

// Reads the screen back from the draw trace: the texts drawn with small.png come in draw order, so
// index i of items() is menu item i, and the highlighted item is the one tinted (0,128,255).
class OptionsTest : public gametest::ScreenTest {
protected:
    std::vector<DrawnText> items(int frame) { return texts(frames().at(frame), "small.png"); }
    // Returns -1 when no item on that frame has the highlight tint, for example on a frame that
    // drew no menu.
    int selected(int frame) {
        const auto t = items(frame);
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i].r == 0 && t[i].g == 128 && t[i].b == 255) return static_cast<int>(i);
        return -1;
    }
    // at() throws when the frame or item index is out of range, so a short trace fails the test
    // instead of reading past the end.
    std::string item(int frame, int i) { return items(frame).at(i).glyphs; }
    std::string saved() { return dir.read("config.dat"); }
    // Matches a whole line with its CRLF ending, so "Music=1" does not match a file that holds
    // "Music=10".
    bool holds(const std::string& line) { return saved().find(line + "\r\n") != std::string::npos; }
};

// Escape read on the screen's first input leaves at once: options() returns 0 after one presented
// frame, and the values set before the screen opened (Sound=7, Shoot=150) are written to
// config.dat on the way out.
TEST_F(OptionsTest, LayoutAndLeavingWithEscapeSaves) {
    start();
    volume_sound = 7;
    control_shoot = 150;
    tap(1, 27);
    EXPECT_EQ(options(), 0);
    EXPECT_EQ(presented(), 1);
    const auto title = texts(frames().at(0), "main.png");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_EQ(title[0].glyphs, "OPTIONS");
    // The title is centred on the 640-pixel width at 24 pixels per glyph: 7 letters span 168, so x
    // is 320 - 84 = 236.
    EXPECT_EQ(title[0].x, 320 - (7 * 24) / 2);
    EXPECT_EQ(title[0].y, 16);
    // Shoot is bound to 150, a code with no name, so its item ends after the colon.
    const char* expected[] = {"Fullscreen: Off", "Music Volume: 10", "Sound Volume: 7",
                              "Move left: Left", "Move right: Right", "Move up: Up",
                              "Move down: Down", "Shoot: ", "Jump: X",
                              "Reset save game data", "Back"};
    const auto t = items(0);
    ASSERT_EQ(t.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(t[i].glyphs, glyphsof(expected[i]));
        const int n = static_cast<int>(std::string(expected[i]).size());
        // Each item is centred at 20 pixels per character: "Back" (4) starts at 320 - 40 = 280,
        // and rows sit 32 pixels apart from y 112.
        EXPECT_EQ(t[i].x, 320 - (n * 20) / 2);
        EXPECT_EQ(t[i].y, 112 + 32 * i);
    }
    EXPECT_EQ(selected(0), 0);
    EXPECT_TRUE(wrotesettings());
    EXPECT_TRUE(holds("Sound=7"));
    EXPECT_TRUE(holds("Shoot=150"));
    EXPECT_EQ(audio("PlaySound", "music0.ogg").size(), 1u);
}

// Taps sit two frames apart so each one reads as a new press: up at 1 wraps to item 10 by frame 2,
// down at 3 wraps back to 0 by frame 4, down at 5 gives item 1 by frame 6, and each of the three
// moves cues one move sound.
TEST_F(OptionsTest, SelectionWrapsAndPlaysTheMoveSound) {
    start();
    tap(1, 38);  // up from the first item: "Back"
    tap(3, 40);  // down from "Back": the first item
    tap(5, 40);
    tap(7, 27);
    options();
    EXPECT_EQ(selected(1), 0);
    EXPECT_EQ(selected(2), 10);
    EXPECT_EQ(selected(4), 0);
    EXPECT_EQ(selected(6), 1);
    EXPECT_EQ(audio("CueSound", "menumove.ogg").size(), 3u);
}

TEST_F(OptionsTest, FullScreenSwitchesAtOnceAndIsSavedOnLeaving) {
    start();
    bool switched = false;
    std::string file_then;
    // The hook samples state at the second presented frame, after Enter was read: the display is
    // already full-screen with the pointer hidden while config.dat still holds Fullscreen=0, so
    // the switch is immediate and the save waits for leaving.
    backend->on_present = [&](int64_t f) {
        if (f == first_frame + 2) {
            switched = backend->fullscreen() && !backend->cursor_visible();
            file_then = saved();
        }
    };
    tap(1, 13);
    tap(3, 27);
    options();
    EXPECT_TRUE(switched);
    EXPECT_NE(file_then.find("Fullscreen=0\r\n"), std::string::npos);
    EXPECT_EQ(item(2, 0), glyphsof("Fullscreen: On"));
    EXPECT_TRUE(holds("Fullscreen=1"));
    EXPECT_EQ(audio("CueSound", "menuenter.ogg").size(), 1u);
}

TEST_F(OptionsTest, MusicVolumeWrapsAndEnterStepsRight) {
    start();
    std::vector<int> volumes;
    // One entry per presented frame, so volumes[k] is the volume after the input read for frame k.
    backend->on_present = [&](int64_t) { volumes.push_back(volume_music); };
    tap(1, 40);
    tap(3, 39);  // 10 -> 0
    tap(5, 37);  // 0 -> 10
    tap(7, 13);  // as right: 10 -> 0
    tap(9, 37);  // 0 -> 10
    tap(10, 37);  // 10 -> 9
    tap(12, 27);
    options();
    EXPECT_EQ(volumes[3], 0);
    EXPECT_EQ(volumes[5], 10);
    EXPECT_EQ(volumes[7], 0);
    EXPECT_EQ(volumes[11], 9);
    EXPECT_TRUE(holds("Music=9"));
    // The song follows on the next frame.
    bool silent = false;
    // The song's channel volume follows on the frame after the step read at frame 3, going to 0 at
    // first_frame + 4.
    for (const auto& e : audio("SetChannelVolume"))
        if (e.frame == first_frame + 4 && e.value == 0.0f) silent = true;
    EXPECT_TRUE(silent);
    // The down move plus the four arrow steps make five move sounds; Enter steps like right but
    // cues the enter sound instead.
    EXPECT_EQ(audio("CueSound", "menumove.ogg").size(), 1u + 4u);
    EXPECT_EQ(audio("CueSound", "menuenter.ogg").size(), 1u);
}

// On Sound Volume each step cues menuenter.ogg as a sample at the new volume instead of the move
// sound; at volume 0 nothing is cued, so the only sample is the one for the step to 1, played at
// 0.1.
TEST_F(OptionsTest, SoundVolumePlaysASampleInsteadOfTheMoveSound) {
    start();
    tap(1, 40);
    tap(3, 40);
    tap(5, 39);  // 10 -> 0: the sample is silent
    tap(7, 39);  // 0 -> 1
    tap(9, 27);
    options();
    EXPECT_EQ(volume_sound, 1);
    EXPECT_EQ(audio("CueSound", "menumove.ogg").size(), 2u);  // the two moves only
    const auto samples = audio("CueSound", "menuenter.ogg");
    ASSERT_EQ(samples.size(), 1u);
    bool tenth = false;
    for (const auto& e : audio("SetChannelVolume"))
        if (e.channel == samples[0].channel) tenth = e.value == 0.1f;
    EXPECT_TRUE(tenth);
}

// Left and right on a key-binding item leave the binding as it was yet still cue the move sound:
// three downs plus two side steps make five.
TEST_F(OptionsTest, SideStepsOnOtherItemsOnlySound) {
    start();
    tap(1, 40);
    tap(2, 40);
    tap(3, 40);  // "Move left"
    tap(5, 39);
    tap(7, 37);
    tap(9, 27);
    options();
    EXPECT_EQ(control_left, 37);
    EXPECT_EQ(control_right, 39);
    EXPECT_EQ(audio("CueSound", "menumove.ogg").size(), 5u);
    EXPECT_EQ(item(8, 3), glyphsof("Move left: Left"));
}

TEST_F(OptionsTest, KeyCaptureTakesEscapeAndEscapeStillLeaves) {
    start();
    // Enter at 9 starts the capture, and the Escape tapped in the same frame 5000 microseconds
    // later arrives while the screen waits, so it becomes the binding instead of leaving; only the
    // Escape at 12 leaves.
    for (int f : {1, 3, 5, 7}) tap(f, 38);  // 0 -> 10 -> 9 -> 8 -> 7, "Shoot"
    tap(9, 13);
    tap(9, 27, 5000);  // pressed while the screen waits for a key
    tap(12, 27);
    options();
    EXPECT_EQ(control_shoot, 27);
    EXPECT_EQ(item(10, 7), glyphsof("Shoot: Escape"));
    EXPECT_EQ(presented(), 12);  // the screen stayed open until the second Escape
    EXPECT_TRUE(holds("Shoot=27"));
}

TEST_F(OptionsTest, EscapeBoundToUpOrDownMovesTheSelectionAndDoesNotLeave) {
    // Bound to up or down, Escape is a move like any bound key; the screen is
    // then left through "Back".
    struct Case {
        const char* saved;  // the binding's line in config.dat
        int* binding;
        int after_first, after_second;  // selections after two Escape presses
        std::vector<int> to_back;        // cursor keys from there to "Back"
    };
    const Case cases[] = {
        {"Up=27", &control_up, 10, 9, {40}},
        {"Down=27", &control_down, 1, 2, {38, 38, 38}},
    };
    // config.dat is removed before each start so the binding saved by the previous case is not
    // read back in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        std::filesystem::remove(dir.path() / "config.dat");
        start();
        *c.binding = 27;
        tap(1, 27);
        tap(3, 27);
        int f = 5;
        for (int key : c.to_back) {
            tap(f, key);
            f += 2;
        }
        tap(f, 13);
        // With Up bound to Escape two Escapes go 0 to 10 to 9 and one down reaches Back; with Down
        // they go 0 to 1 to 2 and three ups wrap through 0 to Back; Enter there leaves after f
        // frames.
        EXPECT_EQ(options(), 0);
        EXPECT_EQ(selected(2), c.after_first);
        EXPECT_EQ(selected(4), c.after_second);
        EXPECT_EQ(presented(), f);
        EXPECT_TRUE(holds(c.saved));
    }
}

// Capture accepts code 150, shown with an empty name, and lets Jump and Shoot share it.
TEST_F(OptionsTest, KeyCaptureTakesKeysWithoutANameAndAllowsDoubles) {
    start();
    tap(1, 38);
    tap(3, 38);  // 9
    tap(5, 38);  // 8, "Jump"
    tap(7, 13);
    tap(7, 150, 5000);
    tap(9, 38);  // 7, "Shoot"
    tap(11, 13);
    tap(11, 150, 5000);
    tap(13, 27);
    options();
    EXPECT_EQ(control_jump, 150);
    EXPECT_EQ(control_shoot, 150);
    EXPECT_EQ(item(12, 8), glyphsof("Jump: "));
    EXPECT_TRUE(holds("Jump=150"));
    EXPECT_TRUE(holds("Shoot=150"));
}

// Reset sets level_reached to 0 at once, and the value is saved as levelreached=0 on leaving.
TEST_F(OptionsTest, ResetWritesLevelZero) {
    start();
    level_reached = 9;
    tap(1, 38);
    tap(3, 38);  // 9, "Reset save game data"
    tap(5, 13);
    tap(7, 27);
    options();
    EXPECT_EQ(level_reached, 0);
    EXPECT_TRUE(holds("levelreached=0"));
}

// Right and Escape read in the same frame: the screen leaves and the step is not applied, so Music
// stays 10 in memory and in the file.
TEST_F(OptionsTest, EscapeInTheSameFrameAsAStepLeavesWithoutIt) {
    start();
    tap(1, 40);
    tap(3, 39);
    tap(3, 27);
    options();
    EXPECT_EQ(volume_music, 10);
    EXPECT_TRUE(holds("Music=10"));
}

// Up from the first item wraps to Back, and 88, the default jump key, confirms it, leaving after 3
// frames with the settings written.
TEST_F(OptionsTest, BackLeavesAndSaves) {
    start();
    tap(1, 38);
    tap(3, 88);  // jump confirms
    EXPECT_EQ(options(), 0);
    EXPECT_EQ(presented(), 3);
    EXPECT_TRUE(wrotesettings());
}

// With one joystick, axis 1 pushed to 1.0 and released moves down once, button 2 does nothing, and
// button 1 confirms, stepping music 10 to 0; only the keyboard Escape at 9 leaves.
TEST_F(OptionsTest, JoystickMovesAndConfirmsButCannotGoBack) {
    plat::HeadlessConfig config;
    config.joysticks = 1;
    install(config);
    start();
    backend->joy_axis(first_frame + 2, 1, 1.0f);
    backend->joy_axis(first_frame + 3, 1, 0.0f);  // one step down: music volume
    backend->joy_tap(first_frame + 5, 2);         // the back button does nothing here
    backend->joy_tap(first_frame + 7, 1);         // confirm: steps right, 10 -> 0
    tap(9, 27);
    options();
    EXPECT_EQ(volume_music, 0);
    EXPECT_EQ(presented(), 9);
}

}  // namespace
