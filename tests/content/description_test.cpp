// The song and sound-effect descriptions are text a person edits: a mistake
// stops the generator with its line number and what is wrong, counting
// blank and comment lines; "#" after a blank starts a comment, inside a word
// it is a sharp.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "kit/sfx.hpp"
#include "kit/song.hpp"

namespace content_test {
namespace {

// One row of the table: a label shown through SCOPED_TRACE, the parser to run, the faulty text,
// and the exact message the thrown std::runtime_error must carry.
struct Mistake {
    const char* what;
    std::function<void(const std::string&)> parse;
    const char* text;
    const char* message;
};

// Both wrappers drop the parsed result, so that either parser fits the one
// std::function<void(const std::string&)> type the table holds.
void ParseSfx(const std::string& text) { kit::parse_sfx(text); }
void ParseSong(const std::string& text) { kit::parse_song(text); }

TEST(Descriptions, AMistakeNamesItsLine) {
    const Mistake cases[] = {
        {"a sound without a name", ParseSfx, "# effects\nsound\n", "line 2: sound needs a name"},
        {"a bare word among the keys", ParseSfx, "sound hit length=0.2\n\n  layer wave\n",
         "line 3: expected key=value, got wave"},
        {"a layer before its sound", ParseSfx, "\n# none yet\nlayer wave=sine\n", "line 3: layer before any sound"},
        {"a misspelt sound key", ParseSfx, "sound hit lenght=1\n", "line 1: unknown sound key lenght"},
        {"an unknown line", ParseSfx, "sound hit\nbeep f=440\n", "line 2: expected sound or layer, got beep"},
        {"a bare word among instrument keys", ParseSong, "tempo 120\n# lead\ninstrument lead square\n",
         "line 3: expected key=value, got square"},
        {"a tempo that is no number", ParseSong, "# song\ntempo fast\n", "line 2: not a number in: tempo fast"},
        {"a part outside a section", ParseSong, "tempo 120\n\nchords C\n",
         "line 3: expected tempo, reverb, instrument, drums, section or play"},
        {"a missing section", ParseSong, "tempo 120\nsection A 1\n\nplay A B\n", "line 4: no section B"},
    };
    // Every case must throw. A parse that returns is reported as "accepted", and an exception not
    // derived from std::runtime_error escapes the catch and fails the test.
    for (const Mistake& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Descriptions, CommentsAreDroppedAndSharpsKept) {
    // "# short" follows a blank, so it is dropped and loop=1 stays the last sound key; the layer
    // line starts with a space and is still read as a layer.
    const std::vector<kit::Sfx> sfx =
        kit::parse_sfx("# the jump\nsound jump length=0.25 loop=1 # short\n layer wave=sine f=440 env=0.01:0.2\n");
    ASSERT_EQ(sfx.size(), 1u);
    EXPECT_EQ(sfx[0].name, "jump");
    EXPECT_DOUBLE_EQ(sfx[0].length, 0.25);
    EXPECT_TRUE(sfx[0].loop);
    ASSERT_EQ(sfx[0].layers.size(), 1u);
    EXPECT_EQ(sfx[0].layers[0].keys, (std::map<std::string, std::string>{{"wave", "sine"}, {"f", "440"}, {"env", "0.01:0.2"}}));

    // "#" inside F#m and f#4 is a sharp and is kept, while "# steady", "# a minor start" and "#
    // the tune" follow a blank and are dropped.
    const kit::Song song = kit::parse_song(
        "tempo 120 # steady\ninstrument lead wave=square\nsection A 1\n  chords F#m:4 # a minor start\n"
        "  lead notes f#4:4 r:4 c5:8 # the tune\nplay A\n");
    const kit::Section& a = song.sections.at("A");
    ASSERT_EQ(a.chords.size(), 1u);
    EXPECT_EQ(a.chords[0].first, "F#m");
    ASSERT_EQ(a.parts.size(), 1u);
    // Each note comes out as a (number, length) pair, with lengths as written: f#4 gives 66, c5
    // gives 72 and the rest r gives -1.
    EXPECT_EQ(a.parts[0].notes, (std::vector<std::pair<int, int>>{{66, 4}, {-1, 4}, {72, 8}}));
}

}  // namespace
}  // namespace content_test
