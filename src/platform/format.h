// printf-style formatting into a string, for the console and the printer.
#pragma once
#include <cstdarg>
#include <string>

namespace pc {

// The formatted text; empty when the format is bad.
std::string vformat(const char* fmt, va_list ap);

}  // namespace pc
