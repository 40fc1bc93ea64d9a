/*
 * Reads the line-based text formats: each line loses its comment, is split at blanks into words
 * and handed to a callback with a fail function that throws naming the current line. key_values
 * turns trailing key=value words into a map.
 */
#include "kit/text_lines.hpp"

#include <sstream>
#include <stdexcept>

namespace kit {

std::string strip_comment(const std::string& line) {
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

void for_each_line(const std::string& text, const LineReader& each) {
    std::stringstream in(text);
    std::string line;
    int number = 0;
    // number is captured by reference, so a fail called inside each names the line being read.
    const LineFail fail = [&](const std::string& why) {
        throw std::runtime_error("line " + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        line = strip_comment(line);
        std::stringstream split(line);
        std::vector<std::string> words;
        for (std::string w; split >> w;) words.push_back(w);
        // Blank and comment-only lines still advance number but never reach each.
        if (!words.empty()) each(words, line, fail);
    }
}

std::map<std::string, std::string> key_values(const std::vector<std::string>& words, std::size_t from,
                                              const LineFail& fail) {
    std::map<std::string, std::string> kv;
    for (std::size_t k = from; k < words.size(); ++k) {
        const auto eq = words[k].find('=');
        // fail throws, so a word without '=' is never stored; a=b=c splits at the first '=',
        // giving key a and value b=c.
        if (eq == std::string::npos) fail("expected key=value, got " + words[k]);
        kv[words[k].substr(0, eq)] = words[k].substr(eq + 1);
    }
    return kv;
}

}  // namespace kit
