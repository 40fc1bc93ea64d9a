/*
 * Turns a hint file's text into the ordered steps the pilot follows. Each non-blank line starts
 * with a step word, looked up in a fixed table that says whether a column, a full cell and a count
 * follow, read in that order. Shoot and hold then read their own arguments, and the words walk or
 * calm may close any line. Every error throws std::runtime_error prefixed with "file:line".
 * DefaultRoute gives the two-step route used for a level without a hint.
 */
#include "pilot_route.hpp"

#include <map>
#include <sstream>
#include <stdexcept>

#include "pilot_keys.hpp"
#include "pilot_session.hpp"

namespace pilot {
namespace {

// The argument shape of one step word, which ParseRoute reads as column, then row, then count.
struct Syntax {
    Step::Kind kind;
    int cells;  // 0 none, 1 a column, 2 a cell (column and row, row may be "*")
    bool count; // a number follows (frames, pebbles or cells)
};

// Built once on the first call and shared afterwards. Matching is exact and case-sensitive, so
// "To" is an unknown step.
const std::map<std::string, Syntax>& Words() {
    static const std::map<std::string, Syntax> words = {
        {"to", {Step::To, 2, false}},           {"jump", {Step::JumpAt, 1, false}},
        {"hop", {Step::HopAt, 1, false}},       {"wait", {Step::Wait, 0, true}},
        {"elevator", {Step::Elevator, 2, false}}, {"ride", {Step::Ride, 2, false}},
        {"onto", {Step::Onto, 2, false}},
        {"board", {Step::Board, 2, false}},     {"fly", {Step::Fly, 2, false}},
        {"leave", {Step::Leave, 0, false}},     {"drop", {Step::Drop, 0, false}},
        {"shoot", {Step::Shoot, 0, false}},     {"clear", {Step::Clear, 0, true}},
        {"boss", {Step::Boss, 0, false}},       {"cages", {Step::Cages, 0, false}},
        {"hold", {Step::Hold, 0, false}},
    };
    return words;
}

// Accepts only a whole non-negative decimal: "12" gives 12, while "12a" (two of three characters
// used), "-1" and "x" (stoi throws, and the throw is caught) all reach the error that names what
// was expected.
int Number(const std::string& word, const std::string& where, const char* what) {
    try {
        size_t used = 0;
        const int n = std::stoi(word, &used);
        if (used == word.size() && n >= 0) return n;
    } catch (const std::exception&) {
    }
    throw std::runtime_error(where + ": expected " + what + ", found \"" + word + "\"");
}

}  // namespace

std::vector<Step> ParseRoute(const std::string& text, const std::string& file) {
    std::vector<Step> route;
    for (const auto& [number, line] : ScriptLines(text)) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        // Blank and comment-only lines are skipped, but ScriptLines still counted them, so the
        // reported line numbers match the file.
        if (words.empty()) continue;
        const std::string where = file + ":" + std::to_string(number);
        auto known = Words().find(words[0]);
        if (known == Words().end()) throw std::runtime_error(where + ": unknown step \"" + words[0] + "\"");
        Step step;
        step.kind = known->second.kind;
        step.line = number;
        // Words is non-empty here, so a non-blank character exists and substr gets a valid
        // position; the trimmed line is kept for reports.
        step.text = line.substr(line.find_first_not_of(" \t"));
        while (!step.text.empty() && (step.text.back() == ' ' || step.text.back() == '\t' || step.text.back() == '\r'))
            step.text.pop_back();
        size_t at = 1;
        // Hands out the next word or throws naming what is missing, e.g. "to 5" fails with "to
        // needs a row".
        auto next = [&](const char* what) -> const std::string& {
            if (at >= words.size()) throw std::runtime_error(where + ": " + words[0] + " needs " + what);
            return words[at++];
        };
        if (known->second.cells >= 1) step.c = Number(next("a column"), where, "a column");
        if (known->second.cells == 2) {
            const std::string& row = next("a row");
            // "*" is stored as -1, meaning any row.
            step.r = row == "*" ? -1 : Number(row, where, "a row or *");
        }
        if (known->second.count) step.n = Number(next("a number"), where, "a number");
        if (step.kind == Step::Shoot) {
            const std::string& side = next("left or right");
            if (side != "left" && side != "right") throw std::runtime_error(where + ": shoot needs left or right");
            step.dir = side == "left" ? -1 : 1;
            // The pebble count is optional: "shoot left" fires 1 and "shoot right 3" fires 3.
            step.n = at < words.size() ? Number(words[at++], where, "a number of pebbles") : 1;
        }
        if (step.kind == Step::Hold) {
            // Every word except the last is a key name and the last is the frame count: "hold left
            // jump 10" sets the left and jump bits with n = 10, while "hold 10" holds nothing.
            while (at + 1 < words.size()) {
                const int key = KeyByName(words[at]);
                if (key < 0) throw std::runtime_error(where + ": unknown key \"" + words[at] + "\" (left right up down jump shoot)");
                step.keys |= 1u << key;
                ++at;
            }
            step.n = Number(next("a number of frames"), where, "a number of frames");
        }
        // Only flags may remain; walk is accepted on "to" alone, and on any other step it is an
        // unexpected word.
        for (; at < words.size(); ++at) {
            if (words[at] == "walk" && step.kind == Step::To) step.walk = true;
            else if (words[at] == "calm") step.calm = true;
            else throw std::runtime_error(where + ": unexpected \"" + words[at] + "\"");
        }
        route.push_back(step);
    }
    return route;
}

std::vector<Step> ReadRoute(const std::string& path) {
    return ParseRoute(ReadWholeText(path), path);
}

// These steps have no cell, count or hint line; their text is set only so that reports can name
// them.
std::vector<Step> DefaultRoute() {
    Step cages;
    cages.kind = Step::Cages;
    cages.text = "cages";
    Step boss;
    boss.kind = Step::Boss;
    boss.text = "boss";
    return {cages, boss};
}

}  // namespace pilot
