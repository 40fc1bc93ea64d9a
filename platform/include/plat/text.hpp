// Text and number conversions with the rules of the settings and table files.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// A-Z / a-z only; every other byte is left as it is.
std::string Upper(const std::string& s);
std::string Lower(const std::string& s);

// Leading white space, optional sign, then "$" hex, "%" binary or decimal
// digits; stops at the first byte that does not fit; wraps on overflow.
int32_t ParseInt(const std::string& s);
// A C decimal number stored as the nearest single; 0 when none starts.
float ParseFloat(const std::string& s);

std::string IntToString(int32_t value);
// Position of needle in haystack at or after start (1-based), 0 if absent.
int Instr(const std::string& haystack, const std::string& needle, int start = 1);
std::string Left(const std::string& s, int n);
std::string Right(const std::string& s, int n);
std::string Mid(const std::string& s, int start, int n = -1);  // start is 1-based

}  // namespace plat
