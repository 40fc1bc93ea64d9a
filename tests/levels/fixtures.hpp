// Small level sources for the tests, written with the real legend.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "shared/level_source.hpp"

namespace leveltest {

inline const levels::Legend& TheLegend() {
    static const levels::Legend legend =
        levels::Legend::Load(std::string(BRACKENWYN_SOURCE_DIR) + "/content/levels/legend.txt");
    return legend;
}

struct Text {
    std::map<std::string, std::string> header = {
        {"level", "2"}, {"name", "Test"}, {"theme", "meadow"}, {"song", "1"}, {"fg", "-1"},
        {"mg", "-1"},   {"bg", "1"},      {"time", "-1"},      {"icon", "10 20"},
    };
    std::vector<std::string> terrain, objects, front;

    // The terrain grid with the objects drawn over '.', from one picture:
    // object characters stand where the terrain is empty.
    static Text Of(const std::vector<std::string>& picture) {
        Text t;
        const std::string objects = "PC@12345678abcdefgXAOTERVW|-+";
        for (const std::string& row : picture) {
            std::string ter = row, obj(row.size(), '.');
            for (size_t i = 0; i < row.size(); ++i)
                if (objects.find(row[i]) != std::string::npos && row[i] != '|' && row[i] != '-' && row[i] != '+') {
                    obj[i] = row[i];
                    ter[i] = '.';
                }
            t.terrain.push_back(ter);
            t.objects.push_back(obj);
            t.front.push_back(std::string(row.size(), '.'));
        }
        return t;
    }

    std::string str() const {
        std::string s = "; a test level\n";
        for (const auto& [k, v] : header) s += k + " = " + v + "\n";
        s += "[terrain]\n";
        for (const auto& r : terrain) s += r + "\n";
        s += "[objects]\n";
        for (const auto& r : objects) s += r + "\n";
        s += "[front]\n";
        for (const auto& r : front) s += r + "\n";
        return s;
    }

    levels::LevelSource parse(const std::string& file = "test.lvl") const {
        return levels::ParseLevel(str(), file, TheLegend());
    }
};

// A w x h field of air over a floor two cells deep.
inline std::vector<std::string> Field(int w, int h) {
    std::vector<std::string> rows(h, std::string(w, '.'));
    rows[h - 1] = rows[h - 2] = std::string(w, '#');
    return rows;
}

// Names a parameterised case after its `what`: test names take letters,
// digits and '_' only.
struct NamedByWhat {
    template <class Info>
    std::string operator()(const Info& info) const {
        std::string s = info.param.what;
        for (char& c : s)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return s;
    }
};

}  // namespace leveltest
