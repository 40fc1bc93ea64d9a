/*
 * Gives the pilot and the replay test the same setup: a temporary root of links into a game
 * folder, the headless settings, reading and writing of "frame down|up keycode" scripts, and the
 * lookup of a level's source file and the files beside it. ScriptLines is the line splitter both
 * the key-script and the hint parsers use. Because of it, both number lines from 1 and drop "#"
 * comments in the same way.
 */
#include "pilot_session.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace pilot {

GameRoot::GameRoot(const std::string& game_dir) {
    // Made absolute so the links still resolve when seen from the temporary folder.
    const fs::path game = fs::absolute(game_dir);
    if (!fs::is_directory(game / "data")) throw std::runtime_error(game.string() + ": not a game folder (no data folder)");
    std::string pattern = (fs::temp_directory_path() / "levelpilot-XXXXXX").string();
    // Mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + fs::temp_directory_path().string());
    path_ = pattern;
    for (const auto& entry : fs::directory_iterator(game)) {
        const std::string name = entry.path().filename().string();
        if (name == "config.dat") continue;
        // Each top-level entry except config.dat becomes a link, so start-up finds no saved
        // settings and uses the defaults.
        fs::create_symlink(entry.path(), fs::path(path_) / name);
    }
}

GameRoot::~GameRoot() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing. Remove_all deletes the links
    // themselves, not the game files they point to.
    fs::remove_all(path_, ignored);
}

plat::HeadlessConfig RunConfig(const std::string& root, int64_t max_frames) {
    plat::HeadlessConfig config;
    config.root = root;
    config.journal = false;
    // No journal and no kept frames, and max_frames is the backend's hard limit.
    config.keep_frames = 0;
    config.max_frames = max_frames;
    return config;
}

std::vector<ScriptLine> ScriptLines(const std::string& text) {
    std::vector<ScriptLine> out;
    std::istringstream lines(text);
    std::string line;
    // Every line is counted, blank ones included, so the numbers in error messages match an
    // editor's.
    for (int number = 1; std::getline(lines, line); ++number) {
        // Everything from the first "#" is cut, even in the middle of a word.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        out.push_back({number, line});
    }
    return out;
}

std::vector<KeyEvent> ParseKeyScript(const std::string& text, const std::string& file) {
    std::vector<KeyEvent> keys;
    for (const auto& [number, line] : ScriptLines(text)) {
        std::istringstream words(line);
        std::string action;
        KeyEvent k;
        // A line that does not start with a number is an error if it has any word at all: "down 5"
        // fails, while a blank line is skipped.
        if (!(words >> k.frame)) {
            std::string rest;
            if (std::istringstream(line) >> rest) throw std::runtime_error(file + ":" + std::to_string(number) + ": expected a frame number");
            continue;
        }
        // Needs a non-negative frame, down or up, and a keycode from 0 to 255.
        if (!(words >> action >> k.key) || (action != "down" && action != "up") || k.frame < 0 || k.key < 0 || k.key > 255)
            throw std::runtime_error(file + ":" + std::to_string(number) + ": expected \"frame down|up keycode\"");
        k.down = action == "down";
        keys.push_back(k);
    }
    return keys;
}

std::string ReadWholeText(const std::string& path) {
    // Read in binary, so "\r\n" endings reach the parsers unchanged; ParseRoute trims the trailing
    // "\r" itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<KeyEvent> ReadKeyScript(const std::string& path) {
    return ParseKeyScript(ReadWholeText(path), path);
}

std::string FormatKeyScript(const std::vector<KeyEvent>& keys, const std::string& header) {
    std::ostringstream out;
    std::istringstream lines(header);
    std::string line;
    while (std::getline(lines, line)) out << "# " << line << "\n";
    for (const KeyEvent& k : keys) out << k.frame << (k.down ? " down " : " up ") << k.key << "\n";
    return out.str();
}

// The script's frame 0 lands on the presented frame start, so each event is shifted by start.
void ScheduleKeys(plat::HeadlessBackend& backend, const std::vector<KeyEvent>& keys, int64_t start) {
    for (const KeyEvent& k : keys) {
        if (k.down) backend.key_down(start + k.frame, k.key);
        else backend.key_up(start + k.frame, k.key);
    }
}

std::string LevelSourceFile(const std::string& sources, int level) {
    char prefix[8];
    // Zero-padded to two digits: level 7 looks for "07-" and level 12 for "12-".
    std::snprintf(prefix, sizeof prefix, "%02d-", level);
    std::error_code ec;
    // A missing folder sets ec and yields "" rather than throwing. The first matching .lvl in
    // directory order is returned.
    for (const auto& entry : fs::directory_iterator(sources, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && entry.path().extension() == ".lvl") return entry.path().string();
    }
    return "";
}

// The extension is replaced, and a dot is added when it is missing: ("a/07-x.lvl", "txt") gives
// "a/07-x.txt".
std::string SiblingFile(const std::string& lvl, const std::string& extension) {
    return fs::path(lvl).replace_extension(extension).string();
}

}  // namespace pilot
