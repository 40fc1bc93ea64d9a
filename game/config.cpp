/*
 * Reads and writes the ten numeric settings of config.dat and fills the four data tables from
 * their key=value files. Both readers split each line at its first "=" with splitline and skip
 * lines without one; readconfig matches the lower-cased key against kSettings, while readtable
 * keeps a current row set by the table's row key and passes every other pair to that table's store
 * function. Each store function reports whether the key was its own and whether the row fit its
 * array, so readtable can warn once per row that lies outside.
 */
#include "game/config.hpp"

#include "game/globals.hpp"
#include "game/failure.hpp"
#include "game/textfile.hpp"
#include "plat/platform.hpp"

namespace game {

namespace {

// A setting is written with its capitalised text and read back by the lower-cased key, so "Left="
// and "left=" both match on reading.
struct Setting {
    const char* written;  // text written before the value
    const char* key;      // key matched on reading
    int* value;
    bool keycode;  // a key binding: only codes 0..255 are taken
};

// The ten settings in the order they are written.
const Setting kSettings[] = {
    {"Fullscreen=", "fullscreen", &fullscreen, false},
    {"Music=", "music", &volume_music, false},
    {"Sound=", "sound", &volume_sound, false},
    {"Left=", "left", &control_left, true},
    {"Right=", "right", &control_right, true},
    {"Up=", "up", &control_up, true},
    {"Down=", "down", &control_down, true},
    {"Shoot=", "shoot", &control_shoot, true},
    {"Jump=", "jump", &control_jump, true},
    {"levelreached=", "levelreached", &level_reached, false},
};

// Splits a line at its first "=": key lower-cased, neither part trimmed.
bool splitline(const std::string& line, std::string& key, std::string& value) {
    // Only the first "=" splits, so "name=a=b" gives key "name" and value "a=b"; "fg = 3" keeps
    // its spaces and matches no key.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) return false;
    key = plat::Lower(line.substr(0, eq));
    value = line.substr(eq + 1);
    return true;
}

enum class Stored { kUnknownKey, kStored, kOutsideTable };

Stored storeactor(int row, const std::string& key, const std::string& value) {
    struct Col {
        const char* key;
        int column;
        bool isfloat;
    };
    static const Col cols[] = {
        {"walkoffledges", 2, false}, {"breath", 3, false},       {"weapon", 4, false},
        {"minshootdelay", 5, true},  {"maxshootdelay", 6, true}, {"deadly", 7, false},
        {"vehicle", 8, false},       {"health", 9, false},       {"fly", 10, false},
        {"yspeed", 11, true},        {"yaccel", 12, true},
    };
    const bool inside = row >= 0 && row < 11;
    if (key == "speed") {
        if (!inside) return Stored::kOutsideTable;
        const float v = plat::ParseFloat(value);
        data_actors[row][0] = v;
        // speed fills two columns, the value and 5% of it: speed=3 stores 3 in column 0 and 0.15
        // in column 13. Rows outside 0 to 10 store nothing.
        data_actors[row][13] = v * 0.05f;
        return Stored::kStored;
    }
    for (const Col& c : cols) {
        if (key != c.key) continue;
        if (!inside) return Stored::kOutsideTable;
        // The two shoot delays, yspeed and yaccel are parsed as floats; the other keys as integers
        // stored as floats.
        data_actors[row][c.column] = c.isfloat ? plat::ParseFloat(value)
                                               : static_cast<float>(plat::ParseInt(value));
        return Stored::kStored;
    }
    return Stored::kUnknownKey;
}

Stored storelevel(int row, const std::string& key, const std::string& value) {
    struct Col {
        const char* key;
        int column;
    };
    static const Col cols[] = {{"levelx", 0}, {"levely", 1}, {"fg", 2},   {"mg", 3},
                               {"bg", 4},     {"time", 6},   {"music", 7}};
    if (key == "name") {
        // Names take rows 0 to 17, one row more than the number columns, which take rows 0 to 16.
        if (row < 0 || row >= 18) return Stored::kOutsideTable;
        data_levelnames[row] = value;
        return Stored::kStored;
    }
    for (const Col& c : cols) {
        if (key != c.key) continue;
        if (row < 0 || row >= 17) return Stored::kOutsideTable;
        data_levels[row][c.column] = plat::ParseInt(value);
        return Stored::kStored;
    }
    return Stored::kUnknownKey;
}

Stored storeweapon(int row, const std::string& key, const std::string& value) {
    static const char* const keys[] = {"xspeed", "yspeed", "xaccel", "yaccel",
                                       "reload", "pickup", "explosion", "power"};
    // The key's place in the list is its column: xspeed 0 up to power 7.
    for (int c = 0; c < 8; ++c) {
        if (key != keys[c]) continue;
        if (row < 0 || row >= 8) return Stored::kOutsideTable;
        data_weapons[row][c] = plat::ParseFloat(value);
        return Stored::kStored;
    }
    return Stored::kUnknownKey;
}

Stored storevehicle(int row, const std::string& key, const std::string& value) {
    struct Col {
        const char* key;
        int column;
        float factor;
    };
    static const Col cols[] = {
        {"changeto", 0, 1}, {"xspeed", 1, 0.02f}, {"yspeed", 2, 0.02f}, {"topx", 5, 1},
        {"topy", 6, 1},     {"bot", 7, 1},        {"botx", 8, 1},       {"boty", 9, 1},
        {"fragile", 11, 1}, {"fall", 12, 1},      {"explosion", 13, 1},
    };
    for (const Col& c : cols) {
        if (key != c.key) continue;
        if (row < 0 || row >= 8) return Stored::kOutsideTable;
        const float v = static_cast<float>(plat::ParseInt(value));
        // Values are read as integers; xspeed and yspeed are then scaled, so xspeed=50 stores 50 ×
        // 0.02 = 1.
        data_vehicles[row][c.column] = c.factor == 1 ? v : v * c.factor;
        return Stored::kStored;
    }
    return Stored::kUnknownKey;
}

struct TableKind {
    const char* file;   // the file name the path ends in
    const char* rowkey;
    Stored (*store)(int row, const std::string& key, const std::string& value);
};

const TableKind kTables[] = {
    {"actors.dat", "actorid", storeactor},
    {"levels.dat", "id", storelevel},
    {"weapons.dat", "id", storeweapon},
    {"vehicles.dat", "id", storevehicle},
};

bool endswith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int readconfig() {
    // A save cut short (the program killed while writing) leaves its new
    // file beside config.dat.
    plat::RemoveUnfinishedWrites(kConfigFile);
    plat::Stream f = opentextfile(kConfigFile);
    if (!f) {
        plat::Print("config.dat could not be read; the game runs with its default settings.");
        return 0;
    }
    while (!plat::Eof(f)) {
        std::string key, value;
        // Lines without "=" and keys outside kSettings are skipped; a key given twice keeps its
        // last value.
        if (!splitline(plat::ReadLine(f), key, value)) continue;
        for (const Setting& s : kSettings) {
            if (key != s.key) continue;
            const int v = plat::ParseInt(value);
            // A key binding outside 0 to 255 is reported and keeps its current value; the other
            // settings take any integer.
            if (s.keycode && (v < 0 || v > 255)) {
                plat::Print("config.dat: the key code " + plat::IntToString(v) + " of \"" +
                            s.key + "\" is not a key; the binding stays " +
                            plat::IntToString(*s.value) + ".");
            } else {
                *s.value = v;
            }
        }
    }
    plat::CloseFile(f);
    return 0;
}

int writeconfig() {
    plat::RemoveUnfinishedWrites(kConfigFile);
    plat::Stream f = plat::WriteFile(kConfigFile);
    if (!f) {
        plat::Print("config.dat could not be written; the settings were not saved.");
        return 0;
    }
    for (const Setting& s : kSettings)
        plat::WriteLine(f, std::string(s.written) + plat::IntToString(*s.value));
    // config.dat keeps its old contents unless all of the new ones landed.
    if (!plat::CloseFile(f)) plat::Print("config.dat could not be written; the settings were not saved.");
    return 0;
}

int readtable(const std::string& path) {
    const TableKind* kind = nullptr;
    for (const TableKind& t : kTables) {
        // No table file name ends another, so at most one kind matches; the path is lower-cased
        // first, so upper-case paths match too.
        if (endswith(plat::Lower(path), t.file)) kind = &t;
    }
    // A path naming none of the four tables returns 0, the same as a file that cannot be opened.
    if (!kind) return 0;
    plat::Stream f = opentextfile(path);
    if (!f) return 0;
    // Pairs before the first row key go to row 0.
    int row = 0;
    bool reported = false;  // the current row was already reported as outside
    do {
        std::string key, value;
        if (!splitline(plat::ReadLine(f), key, value)) continue;
        if (key == kind->rowkey) {
            // A new row key starts a row with no warning given yet.
            row = plat::ParseInt(value);
            reported = false;
            continue;
        }
        // Unknown keys are ignored silently; a row outside its table prints one line however many
        // of its keys follow.
        if (kind->store(row, key, value) == Stored::kOutsideTable && !reported) {
            plat::Print(path + ": row " + plat::IntToString(row) +
                        " lies outside the table; its lines are ignored.");
            reported = true;
        }
    } while (!plat::Eof(f));
    plat::CloseFile(f);
    return 1;
}

void readtables() {
    for (const char* path :
         {"data\\actors.dat", "data\\levels.dat", "data\\weapons.dat", "data\\vehicles.dat"}) {
        // stopwithmessage does not return, so a later table is read only when every earlier one
        // was.
        if (!readtable(path)) stopwithmessage(path);
    }
}

}  // namespace game
