// What the level pilot and the replay test share so that a recorded key
// script plays back exactly as it was recorded: the game folder seen from a
// private root with default settings, the headless configuration, the key
// script format and where a level's files lie.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plat/headless.hpp"

namespace pilot {

// A private folder whose entries link to those of a game folder, without its
// config.dat, so that start-up writes and reads the default settings (a
// player's own key bindings must not change a recorded run). Removed again
// when destroyed.
class GameRoot {
public:
    explicit GameRoot(const std::string& game_dir);
    ~GameRoot();
    GameRoot(const GameRoot&) = delete;
    GameRoot& operator=(const GameRoot&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The headless configuration every recorded run and every replay uses.
plat::HeadlessConfig RunConfig(const std::string& root, int64_t max_frames);

// One key change of a script, counted in frames from the call of playlevel.
struct KeyEvent {
    int64_t frame = 0;
    bool down = false;
    int key = 0;
    bool operator==(const KeyEvent&) const = default;
};

// A line of a hint or key file, numbered from 1, its "#" comment cut off.
struct ScriptLine {
    int number = 0;
    std::string text;
};
std::vector<ScriptLine> ScriptLines(const std::string& text);

// The headless backend's script format, "frame down|up keycode" per line,
// "#" comments. Throws std::runtime_error naming the file and line.
// The whole of a text file; throws naming the file when it cannot be read.
std::string ReadWholeText(const std::string& path);
std::vector<KeyEvent> ReadKeyScript(const std::string& path);
std::vector<KeyEvent> ParseKeyScript(const std::string& text, const std::string& file);
std::string FormatKeyScript(const std::vector<KeyEvent>& keys, const std::string& header);

// Schedules a script on the backend, frame 0 being the given presented frame.
void ScheduleKeys(plat::HeadlessBackend& backend, const std::vector<KeyEvent>& keys, int64_t start);

// content/levels/NN-name.lvl of level n in a folder of level sources, or ""
// when there is none; the hint and key files share its stem.
std::string LevelSourceFile(const std::string& sources, int level);
std::string SiblingFile(const std::string& lvl, const std::string& extension);

}  // namespace pilot
