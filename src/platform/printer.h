// The printer on the first parallel port. By default it is a file in the
// current directory that is appended to; a setting names another file.
#pragma once
#include <cstddef>
#include <string>

namespace pc {

// The DOS standard printer stream: unbuffered, binary ("\n" is one byte).
void prn_write(const char* data, size_t n);
void prn_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The errno of the first write to the printer that failed since the last
// call (0 when all went through); the call forgets it.
int prn_take_error();

// Opens the printer file to append to, never waiting: the default one in the
// current folder only as a plain file there with no other name (never
// through a link, soft or hard: ELOOP; a FIFO or device there is refused);
// the file NAVIK_PRINTER names as what it is, a FIFO without a reader
// failing as a printer that is not ready (ENXIO). A name the program refuses
// (see prn_refuse), or a link to such a file in the current folder, fails
// with EPERM. Once open, writes wait for a slow
// reader. -1 with errno when it does not open.
int prn_open();

// Names the printer never writes to, whatever the setting says: the game
// code tells which (its own files); nullptr refuses none.
using PrinterRefuses = bool (*)(const char* path);
void prn_refuse(PrinterRefuses refuses);

// Where the printer output goes (relative names are in the current directory).
std::string printer_path();

// True for the device names that mean the printer ("lpt1", "prn", any case).
bool is_printer_device(const char* name);

}  // namespace pc
