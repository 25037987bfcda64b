// The printer on the first parallel port. By default it is a file in the
// current directory that is appended to; a setting names another file.
#pragma once
#include <cstddef>
#include <string>

namespace pc {

// The DOS standard printer stream: unbuffered, binary ("\n" is one byte).
void prn_write(const char* data, size_t n);
void prn_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Where the printer output goes (relative names are in the current directory).
std::string printer_path();

// True for the device names that mean the printer ("lpt1", "prn", any case).
bool is_printer_device(const char* name);

}  // namespace pc
