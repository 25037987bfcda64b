// DOS-style files in the current directory. Names are case-insensitive: when
// the exact name does not exist, a file whose name differs only in case is
// used. A name holding a path separator or ".." fails like a missing file.
// Files opened "rb" are read from a snapshot taken at open.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

struct DosFile;

DosFile* dos_fopen(const char* name, const char* mode);  // "rb", "r+b", "wb", "ab"
size_t dos_fread(void* buf, size_t size, size_t count, DosFile* f);
size_t dos_fwrite(const void* buf, size_t size, size_t count, DosFile* f);
int dos_fseek(DosFile* f, long offset, int whence);  // 0 on success
long dos_ftell(DosFile* f);
int dos_fclose(DosFile* f);
int dos_fcloseall();                                  // number closed
int dos_remove(const char* name);                     // 0 on success
int dos_rename(const char* from, const char* to);     // 0 on success

// A name the file layer accepts: no separator, no "..", no control character.
bool dos_name_allowed(const char* name);
// The existing file's real name for a DOS name (case-insensitive), or empty.
// Used by the command interpreter for "> target".
bool dos_resolve(const char* name, char* out, size_t out_size);

}  // namespace pc
