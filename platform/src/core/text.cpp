/*
 * String helpers in a BASIC-like style: case changes that touch only the ASCII letters, integer
 * and float parsing that stops at the first byte that does not fit, and 1-based substring and
 * search functions that clamp bad positions instead of failing. Both parsers skip leading blanks
 * through IsBlank, and ParseInt reads its digits in three bases through DigitValue.
 */
#include "plat/text.hpp"

#include <cstdlib>

namespace plat {
namespace {

// Space plus the control bytes 9 to 13 (tab, newline, vertical tab, form feed, carriage return).
bool IsBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int DigitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    // 99 is at or above every base ParseInt uses, so any other byte ends the number.
    return 99;
}

}  // namespace

std::string Upper(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

int32_t ParseInt(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(static_cast<unsigned char>(s[i]))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    unsigned base = 10;
    // The base mark comes after the sign: "-$ff" gives -255, "%101" gives 5.
    if (i < s.size() && s[i] == '$') {
        base = 16;
        ++i;
    } else if (i < s.size() && s[i] == '%') {
        base = 2;
        ++i;
    }
    // Unsigned arithmetic wraps exactly like two's complement 32-bit.
    uint32_t value = 0;
    for (; i < s.size(); ++i) {
        int d = DigitValue(static_cast<unsigned char>(s[i]));
        // A digit too big for the base ends the number, so "12x" gives 12 and "%102" gives 2.
        if (d >= static_cast<int>(base)) break;
        value = value * base + static_cast<uint32_t>(d);
    }
    // "-5" builds 5, and 0u - 5 is 4294967291, which casts back to -5.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

float ParseFloat(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(static_cast<unsigned char>(s[i]))) ++i;
    // strtod stops at the first byte that does not fit, including an
    // embedded zero byte, and gives 0 when no number starts here.
    const std::string rest = s.substr(i);
    double value = std::strtod(rest.c_str(), nullptr);
    return static_cast<float>(value);
}

std::string IntToString(int32_t value) { return std::to_string(value); }

int Instr(const std::string& haystack, const std::string& needle, int start) {
    if (start < 1) start = 1;
    // A start more than one past the end finds nothing, while a start exactly one past the end
    // still finds an empty needle there.
    if (static_cast<std::size_t>(start - 1) > haystack.size()) return 0;
    std::size_t at = haystack.find(needle, static_cast<std::size_t>(start - 1));
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Left(const std::string& s, int n) {
    if (n <= 0) return "";
    return s.substr(0, static_cast<std::size_t>(n));
}

std::string Right(const std::string& s, int n) {
    if (n <= 0) return "";
    std::size_t count = static_cast<std::size_t>(n);
    // An n at least the length gives back the whole string.
    return count >= s.size() ? s : s.substr(s.size() - count);
}

std::string Mid(const std::string& s, int start, int n) {
    if (start < 1) {
        // Positions before 1 use up part of n: Mid("abcdef", -1, 4) gives n = 2 and returns "ab";
        // a negative n means to the end.
        if (n >= 0) n += start - 1;
        start = 1;
    }
    std::size_t from = static_cast<std::size_t>(start - 1);
    if (from >= s.size()) return "";
    if (n < 0) return s.substr(from);
    return s.substr(from, static_cast<std::size_t>(n));
}

}  // namespace plat
