/*
 * Turns level text files and a shared legend into LevelSource records, and rejects malformed input
 * with a LevelError that names the file, the line and, where known, the column. Lines() first
 * strips ';' comments and trailing blanks while keeping the original line numbers, and both
 * Legend::Parse and ParseLevel work only on its output. ParseLevel reads a header of required
 * keys, then the three grids in the fixed order terrain, objects, front. It maps each grid
 * character through the Legend into row-major cell vectors. LoadLevels runs ParseLevel over a
 * folder and checks that the level numbers run from 1 without gaps or repeats.
 */
#include "level_source.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace levels {

namespace {

// One cleaned source line; number is 1-based and counts every physical line, blank ones included,
// so messages stay accurate even though callers skip blank lines.
struct Line {
    int number;
    std::string text;  // without the comment and trailing blanks
};

// Splits into lines, drops ";" comments and trailing blanks (CR included).
std::vector<Line> Lines(const std::string& text) {
    std::vector<Line> out;
    std::istringstream in(text);
    std::string s;
    int n = 0;
    while (std::getline(in, s)) {
        ++n;
        // A ';' anywhere ends the content, so no header value or grid row can contain one; a line
        // that is all comment becomes empty and callers skip it.
        const size_t semi = s.find(';');
        if (semi != std::string::npos) s.erase(semi);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
        out.push_back({n, s});
    }
    return out;
}

// Index of the first character that is neither space nor tab, or s.size() for a blank string;
// callers add 1 to make a 1-based column.
size_t FirstNonBlank(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return i;
}

// Built once on first call; the returned reference stays valid for the program's life, which
// TerrainName relies on when it hands out c_str() pointers.
const std::map<std::string, Terrain>& TerrainNames() {
    static const std::map<std::string, Terrain> names = {
        {"empty", Terrain::Empty},   {"earth", Terrain::Earth},   {"rock", Terrain::Rock},
        {"brick", Terrain::Brick},   {"ice", Terrain::Ice},       {"ledge", Terrain::Ledge},
        {"water", Terrain::Water},   {"spikes", Terrain::Spikes}, {"lava", Terrain::Lava},
        {"decor", Terrain::Decor},   {"backwall", Terrain::Backwall}, {"column", Terrain::Column},
    };
    return names;
}

const std::map<std::string, Front>& FrontNames() {
    static const std::map<std::string, Front> names = {
        {"empty", Front::Empty}, {"foliage", Front::Foliage}, {"bush", Front::Bush}, {"hanging", Front::Hanging},
    };
    return names;
}

const std::map<std::string, int>& ObjectNames() {
    // Filled by an immediately invoked lambda so the numbered names can be generated in loops
    // before the map becomes const.
    static const std::map<std::string, int> names = [] {
        std::map<std::string, int> m = {
            {"empty", 0},
            {"player", code::player},
            {"cage", code::cage},
            {"boss", code::boss},
            {"vehicle0", code::vehicle0},
            {"vehicle1", code::vehicle1},
            {"elevator-vertical", code::elevator_vertical},
            {"elevator-horizontal", code::elevator_horizontal},
            {"elevator-stop", code::elevator_stop},
            {"captive", code::captive},
        };
        // enemy1..enemy8 map to enemy_first + k - 1, so enemy1 is 3 and enemy8 is 10, enemy_last.
        for (int k = 1; k <= 8; ++k) m["enemy" + std::to_string(k)] = code::enemy_first + k - 1;
        // portal1..portal7 map the same way to 11..17.
        for (int k = 1; k <= 7; ++k) m["portal" + std::to_string(k)] = code::portal_first + k - 1;
        const char* letters = "AOTER";
        // letterA, letterO, letterT, letterE, letterR map to 19..23 in that order, the same order
        // CodeName indexes with c - 19.
        for (int k = 0; k < 5; ++k) m[std::string("letter") + letters[k]] = code::letter_first + k;
        return m;
    }();
    return names;
}

const std::map<std::string, Theme>& ThemeNames() {
    static const std::map<std::string, Theme> names = {
        {"meadow", Theme::Meadow},       {"forest", Theme::Forest},   {"caves", Theme::Caves},
        {"lake", Theme::Lake},           {"mountains", Theme::Mountains}, {"volcano", Theme::Volcano},
        {"night", Theme::Night},         {"skies", Theme::Skies},
    };
    return names;
}

// Comma-separated keys in the map's sorted order, used to list the valid choices in error
// messages; a map with keys "a" and "b" gives "a, b".
template <class Map>
std::string Choices(const Map& m) {
    std::string s;
    for (const auto& [k, v] : m) s += (s.empty() ? "" : ", ") + k;
    return s;
}

// A whole decimal integer, optionally signed.
bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // A lone sign is rejected, and strings longer than 9 characters are refused so std::stoi
    // cannot overflow: the largest accepted value, 999999999, is below INT_MAX.
    if (i == s.size() || s.size() > 9) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    // Every character after the optional sign is a digit at this point, so std::stoi cannot throw.
    out = std::stoi(s);
    return true;
}

}  // namespace

// ("a.lvl", 4, 7, "bad") gives "a.lvl:4:7: bad"; with column 0 it gives "a.lvl:4: bad".
std::string Located(const std::string& file, int line, int column, const std::string& text) {
    std::string s = file + ":" + std::to_string(line);
    if (column > 0) s += ":" + std::to_string(column);
    return s + ": " + text;
}

// Reverse lookup by linear search of the name table; the pointer refers to the static map's key,
// so it stays valid, and "?" marks a value with no name.
const char* TerrainName(Terrain t) {
    for (const auto& [name, v] : TerrainNames())
        if (v == t) return name.c_str();
    return "?";
}

const char* ThemeName(Theme t) {
    for (const auto& [name, v] : ThemeNames())
        if (v == t) return name.c_str();
    return "?";
}

// Only the four block kinds count; Ledge, Water, the hazards and the decorative kinds are not
// solid here.
bool IsSolid(Terrain t) {
    return t == Terrain::Earth || t == Terrain::Rock || t == Terrain::Brick || t == Terrain::Ice;
}

// Accepts exactly the values in the code namespace: 1..23 run from player through the letters,
// then 26..29, 31 and 32; 24, 25 and 30 are rejected.
bool KnownCode(int c) {
    return (c >= 1 && c <= 23) || (c >= 26 && c <= 29) || c == 31 || c == 32;
}

// Numbered kinds count from their first code: enemy code 3 gives "enemy kind 1", portal 11 gives
// "portal of kind 1", letter 19 gives "letter A", vehicle 26 gives "vehicle kind 0"; other values
// become "code N".
std::string CodeName(int c) {
    if (c == code::player) return "player start";
    if (c == code::cage) return "cage";
    if (c >= code::enemy_first && c <= code::enemy_last) return "enemy kind " + std::to_string(c - 2);
    if (c >= code::portal_first && c <= code::portal_last) return "portal of kind " + std::to_string(c - 10);
    if (c == code::boss) return "boss";
    if (c >= code::letter_first && c <= code::letter_last) return std::string("letter ") + "AOTER"[c - 19];
    if (c == code::vehicle0 || c == code::vehicle1) return "vehicle kind " + std::to_string(c - 26);
    if (c == code::elevator_vertical) return "vertical elevator";
    if (c == code::elevator_horizontal) return "horizontal elevator";
    if (c == code::elevator_stop) return "elevator stop";
    if (c == code::captive) return "captive";
    return "code " + std::to_string(c);
}

// Binary mode passes line endings through unchanged, leaving '\r' for Lines() to strip; a file
// that cannot be opened throws LevelError naming the path.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw LevelError(path + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Legend Legend::Parse(const std::string& text, const std::string& file) {
    Legend legend;
    for (const Line& line : Lines(text)) {
        std::istringstream words(line.text);
        std::string section, ch, meaning, extra;
        // A line with no words (blank or all comment) is skipped; any other line must hold exactly
        // three words.
        if (!(words >> section)) continue;
        auto fail = [&](const std::string& what) {
            // Every error on a legend line points at its first non-blank character, the section
            // word.
            throw LevelError(Located(file, line.number, static_cast<int>(FirstNonBlank(line.text)) + 1, what));
        };
        if (!(words >> ch >> meaning)) fail("expected \"section character meaning\"");
        if (words >> extra) fail("unexpected \"" + extra + "\" after the meaning");
        // Multi-character tokens and control characters are refused; since words split on
        // whitespace, a space can never be a legend character.
        if (ch.size() != 1 || !std::isgraph(static_cast<unsigned char>(ch[0])))
            fail("\"" + ch + "\" is not a single visible character");
        const char c = ch[0];
        if (section == "terrain") {
            auto it = TerrainNames().find(meaning);
            if (it == TerrainNames().end()) fail("unknown terrain \"" + meaning + "\" (one of " + Choices(TerrainNames()) + ")");
            // emplace leaves an existing entry in place and returns false, which makes a repeated
            // character within one section an error; the same character may still appear in
            // different sections.
            if (!legend.terrain.emplace(c, it->second).second) fail(std::string("'") + c + "' is already in the terrain legend");
        } else if (section == "objects") {
            auto it = ObjectNames().find(meaning);
            if (it == ObjectNames().end()) fail("unknown object \"" + meaning + "\" (one of " + Choices(ObjectNames()) + ")");
            if (!legend.objects.emplace(c, it->second).second) fail(std::string("'") + c + "' is already in the object legend");
        } else if (section == "front") {
            auto it = FrontNames().find(meaning);
            if (it == FrontNames().end()) fail("unknown front piece \"" + meaning + "\" (one of " + Choices(FrontNames()) + ")");
            if (!legend.front.emplace(c, it->second).second) fail(std::string("'") + c + "' is already in the front legend");
        } else {
            fail("unknown section \"" + section + "\" (terrain, objects or front)");
        }
    }
    auto empty_dot = [&](bool ok, const char* section) {
        if (!ok) throw LevelError(Located(file, 1, 0, std::string("the ") + section + " legend must map '.' to empty"));
    };
    // count() is tested first so operator[] never inserts a missing '.' entry.
    empty_dot(legend.terrain.count('.') && legend.terrain['.'] == Terrain::Empty, "terrain");
    empty_dot(legend.objects.count('.') && legend.objects['.'] == 0, "objects");
    empty_dot(legend.front.count('.') && legend.front['.'] == Front::Empty, "front");
    return legend;
}

Legend Legend::Load(const std::string& path) { return Parse(ReadText(path), path); }

// Level 1: y = 400, and (480 - 400) / 480 * 368 + 224 = 285.33, truncated to 285; each higher
// level lowers y by 20 and moves x right by about 15.3.
int NameX(int level) {
    const int y = 420 - 20 * level;
    return static_cast<int>((480.0 - y) / 480.0 * 368.0 + 224.0);
}

// Level 1: (640 - 16 - 285) / 12 + 1 = 28 + 1 = 29 characters; level 16 has NameX 515 and allows
// 109 / 12 + 1 = 10.
int MaxNameLength(int level) {
    // Glyphs of the tiny font are 16 wide and advance 12; the last must end by x 640.
    return (640 - 16 - NameX(level)) / 12 + 1;
}

std::string LevelSource::where(int c, int r, int grid) const {
    const auto& lines = rowline[grid];
    const int line = r >= 0 && r < static_cast<int>(lines.size()) ? lines[r] : 0;
    return file + ":" + std::to_string(line) + ":" + std::to_string(c + 1);
}

std::string LevelSource::wherekey(const std::string& key) const {
    auto it = keyline.find(key);
    return file + ":" + std::to_string(it == keyline.end() ? 1 : it->second);
}

LevelSource ParseLevel(const std::string& text, const std::string& file, const Legend& legend) {
    LevelSource lv;
    lv.file = file;
    // All nine keys are required; their order here also decides which missing key is reported
    // first.
    static const std::vector<std::string> kKeys = {"level", "name", "theme", "song", "fg",
                                                   "mg",    "bg",   "time",  "icon"};
    struct Value {
        int line = 0;
        int column = 0;  // of the value's first character
        std::string text;
    };
    std::map<std::string, Value> header;
    // Raw rows of each grid, collected during the scan and translated only after the header has
    // been checked.
    std::vector<Line> grid[3];
    // Source line of each section heading; 0 means not seen yet, which is how repeats and order
    // are checked.
    int gridline[3] = {0, 0, 0};
    // Once any heading is seen, section stays a grid index, so later key = value lines are taken
    // as grid rows.
    int section = -1;  // -1 header, else grid index

    for (const Line& line : Lines(text)) {
        const std::string& s = line.text;
        // Blank and comment-only lines are dropped everywhere, even inside grids, so every grid
        // row needs at least one non-blank character.
        if (s.empty()) continue;
        auto fail = [&](int column, const std::string& what) { throw LevelError(Located(file, line.number, column, what)); };
        // A heading must start in the first column and match exactly; an indented heading falls
        // through to the key = value branch.
        if (s[0] == '[') {
            static const std::string names[3] = {"[terrain]", "[objects]", "[front]"};
            const auto it = std::find(std::begin(names), std::end(names), s);
            if (it == std::end(names)) fail(1, "unknown section \"" + s + "\" ([terrain], [objects] or [front])");
            const int g = static_cast<int>(it - std::begin(names));
            if (gridline[g]) fail(1, s + " appears twice (first on line " + std::to_string(gridline[g]) + ")");
            // Enforces the order [terrain], [objects], [front]; for example, [front] before
            // [objects] fails here.
            if (g > 0 && !gridline[g - 1]) fail(1, s + " must come after " + names[g - 1]);
            gridline[g] = line.number;
            section = g;
            continue;
        }
        if (section >= 0) {
            grid[section].push_back(line);
            continue;
        }
        // Only the first '=' splits the line, so a value may itself contain '='.
        const size_t eq = s.find('=');
        if (eq == std::string::npos) fail(1, "expected \"key = value\" or a section such as [terrain]");
        std::string key = s.substr(0, eq);
        while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.pop_back();
        const size_t k0 = FirstNonBlank(key);
        key = key.substr(k0);
        std::string value = s.substr(eq + 1);
        const size_t v0 = FirstNonBlank(value);
        value = value.substr(v0);
        if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end())
            fail(static_cast<int>(k0) + 1, "unknown key \"" + key + "\"");
        if (header.count(key))
            fail(static_cast<int>(k0) + 1, "\"" + key + "\" is given twice (first on line " +
                                                std::to_string(header[key].line) + ")");
        // The value's 1-based column: for "name = Foo", eq is 5 and v0 is 1, so the column is 5 +
        // 1 + 1 + 1 = 8, the 'F'.
        header[key] = {line.number, static_cast<int>(eq + 1 + v0) + 1, value};
    }

    // ---- header ----
    for (const std::string& key : kKeys)
        if (!header.count(key)) throw LevelError(Located(file, 1, 0, "the header has no \"" + key + "\" line"));
    // keyline gets every key, so LoadLevels can look up "level" and wherekey finds each key's
    // line.
    for (const auto& [key, v] : header) lv.keyline[key] = v.line;
    auto keyfail = [&](const std::string& key, const std::string& what) {
        throw LevelError(Located(file, header[key].line, header[key].column, key + ": " + what));
    };
    // Bounds are inclusive, and both failures point at the value's own line and column.
    auto integer = [&](const std::string& key, int lo, int hi) {
        int v = 0;
        if (!ParseInt(header[key].text, v)) keyfail(key, "\"" + header[key].text + "\" is not a whole number");
        if (v < lo || v > hi)
            keyfail(key, std::to_string(v) + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
        return v;
    };
    lv.number = integer("level", 1, 16);
    lv.song = integer("song", 0, 99);
    lv.fg = integer("fg", -1, 99);
    lv.mg = integer("mg", -1, 99);
    lv.bg = integer("bg", -1, 99);
    lv.time = integer("time", -1, 3600);
    // The range allows 0, so it is rejected separately; untimed levels use -1.
    if (lv.time == 0) keyfail("time", "0 would win the level on its first frame; untimed levels say -1");
    {
        std::istringstream words(header["icon"].text);
        std::string xs, ys, extra;
        int x = 0, y = 0;
        // Exactly two whole numbers are required; a third word also fails.
        if (!(words >> xs >> ys) || (words >> extra) || !ParseInt(xs, x) || !ParseInt(ys, y))
            keyfail("icon", "expected two whole numbers, x and y on the level-select map");
        if (x < 0 || x >= 640 || y < 0 || y >= 480) keyfail("icon", "the position lies off the 640 x 480 map");
        lv.iconx = x;
        lv.icony = y;
    }
    {
        auto it = ThemeNames().find(header["theme"].text);
        if (it == ThemeNames().end())
            keyfail("theme", "unknown theme \"" + header["theme"].text + "\" (one of " + Choices(ThemeNames()) + ")");
        lv.theme = it->second;
    }
    lv.name = header["name"].text;
    if (lv.name.empty()) keyfail("name", "the name is empty, so the level-select screen would not list it");
    // Characters are upper-cased before the check, so lower-case letters pass; apart from space,
    // only codes 33 to 96 after upper-casing are accepted.
    for (char ch : lv.name) {
        const unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(ch)));
        if (u != ' ' && (u < 33 || u > 96))
            keyfail("name", std::string("'") + ch + "' has no glyph in the game's fonts");
    }
    // The limit depends on the level number because NameX shifts names right on later levels.
    if (static_cast<int>(lv.name.size()) > MaxNameLength(lv.number))
        keyfail("name", "\"" + lv.name + "\" is " + std::to_string(lv.name.size()) + " characters; level " +
                            std::to_string(lv.number) + "'s name fits the level-select screen with at most " +
                            std::to_string(MaxNameLength(lv.number)));

    // ---- grids ----
    static const char* names[3] = {"[terrain]", "[objects]", "[front]"};
    // A heading with no rows still passes here; an empty [terrain] fails next, and an empty
    // [objects] or [front] fails the row-count match.
    for (int g = 0; g < 3; ++g)
        if (!gridline[g]) throw LevelError(Located(file, 1, 0, std::string("the level has no ") + names[g] + " grid"));
    const auto& rows = grid[0];
    if (rows.empty()) throw LevelError(Located(file, gridline[0], 0, "the [terrain] grid has no rows"));
    // The first terrain row fixes the map width, and every other terrain row must match it
    // exactly.
    lv.width = static_cast<int>(rows[0].text.size());
    lv.height = static_cast<int>(rows.size());
    for (int g = 1; g < 3; ++g) {
        if (static_cast<int>(grid[g].size()) != lv.height)
            throw LevelError(Located(file, gridline[g], 0,
                                     std::string(names[g]) + " has " + std::to_string(grid[g].size()) +
                                         " rows, [terrain] has " + std::to_string(lv.height)));
    }
    // Cells start empty, so the unfilled tail of a short object or front row stays empty.
    const size_t cells = static_cast<size_t>(lv.width) * lv.height;
    lv.terrain.assign(cells, Terrain::Empty);
    lv.objects.assign(cells, 0);
    lv.front.assign(cells, Front::Empty);
    for (int g = 0; g < 3; ++g) {
        for (int r = 0; r < lv.height; ++r) {
            const Line& line = grid[g][r];
            // Recorded in row order so where(c, r, g) can map a row index back to its source line.
            lv.rowline[g].push_back(line.number);
            // For a row that is too long the error points at cell width + 1, the first cell past
            // the map; for a short terrain row it points at the row's last cell.
            const int len = static_cast<int>(line.text.size());
            // Object and front rows may stop early: the rest is empty.
            if (len > lv.width || (g == 0 && len != lv.width))
                throw LevelError(Located(file, line.number, std::min(len, lv.width + 1),
                                         std::string(names[g]) + " row is " + std::to_string(len) +
                                             " cells wide, the map is " + std::to_string(lv.width)));
            for (int c = 0; c < len; ++c) {
                const char ch = line.text[c];
                // Row-major: cell (c, r) sits at r * width + c, the same layout that at(),
                // object() and frontat() read.
                const size_t i = static_cast<size_t>(r) * lv.width + c;
                auto unknown = [&](const char* what) {
                    throw LevelError(Located(file, line.number, c + 1,
                                             std::string("'") + ch + "' is not in the " + what + " legend"));
                };
                if (g == 0) {
                    auto it = legend.terrain.find(ch);
                    if (it == legend.terrain.end()) unknown("terrain");
                    lv.terrain[i] = it->second;
                } else if (g == 1) {
                    auto it = legend.objects.find(ch);
                    if (it == legend.objects.end()) unknown("object");
                    lv.objects[i] = it->second;
                } else {
                    auto it = legend.front.find(ch);
                    if (it == legend.front.end()) unknown("front");
                    lv.front[i] = it->second;
                }
            }
        }
    }
    return lv;
}

LevelSource LoadLevel(const std::string& path, const Legend& legend) {
    return ParseLevel(ReadText(path), path, legend);
}

std::vector<LevelSource> LoadLevels(const std::string& folder, const Legend& legend) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".lvl") paths.push_back(entry.path().string());
    // Sorting fixes the parse order, so a repeated number is always reported against the
    // alphabetically earlier file.
    std::sort(paths.begin(), paths.end());
    std::vector<LevelSource> out;
    std::map<int, std::string> seen;
    for (const std::string& p : paths) {
        // An error in any file aborts the whole load with that file's LevelError.
        LevelSource lv = LoadLevel(p, legend);
        // keyline holds "level" for every parsed level, so this points at the header line of the
        // later file.
        if (seen.count(lv.number))
            throw LevelError(Located(p, lv.keyline["level"], 0,
                                     "level " + std::to_string(lv.number) + " is also " + seen[lv.number]));
        seen[lv.number] = p;
        out.push_back(std::move(lv));
    }
    // Numbers are unique and at least 1 here, so the list is 1..count exactly when index i holds
    // number i + 1; with levels 1, 2 and 4, index 2 holds 4 and the error names level 3.
    std::sort(out.begin(), out.end(), [](const LevelSource& a, const LevelSource& b) { return a.number < b.number; });
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].number != static_cast<int>(i) + 1)
            throw LevelError(folder + ": there is no level " + std::to_string(i + 1));
    return out;
}

}  // namespace levels
