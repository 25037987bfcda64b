// Numbers and text: printf-style formatting into a string, for the console
// and the printer, and the reading of a number typed at the start of a line.
#pragma once
#include <cstdarg>
#include <string>

namespace pc {

// The formatted text; empty when the format is bad.
std::string vformat(const char* fmt, va_list ap);

// The decimal number at the start of s, after blanks and tabs and an
// optional sign; 0 when there is none (or s is null). A number outside lo
// to hi gives the nearer bound.
int leading_number(const char* s, int lo, int hi);

}  // namespace pc
