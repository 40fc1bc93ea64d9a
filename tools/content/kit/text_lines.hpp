// The line reader of the text descriptions (songs and sound effects): words
// split at blanks, comments dropped, mistakes named by their line number.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kit {

// Drops a comment: "#" at the start of a line or after a blank (inside a
// word it is a sharp, as in f#4).
std::string strip_comment(const std::string& line);

// Throws std::runtime_error "line N: why" for the line being read.
using LineFail = std::function<void(const std::string& why)>;
using LineReader =
    std::function<void(const std::vector<std::string>& words, const std::string& line, const LineFail& fail)>;

// Calls `each` for every line with a word left once its comment is dropped,
// with its words, the line without the comment and the fail of that line.
void for_each_line(const std::string& text, const LineReader& each);

// The key=value words from words[from] on (a key given twice keeps the last
// value); any other word fails.
std::map<std::string, std::string> key_values(const std::vector<std::string>& words, std::size_t from,
                                              const LineFail& fail);

}  // namespace kit
