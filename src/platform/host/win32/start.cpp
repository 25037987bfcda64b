// The arguments from the wide command line, as UTF-8, kept for the run;
// the standard streams in binary, a windowed program's on the console it
// was started from.
#include "platform/host/start.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/win32/wide.h"

namespace pc::host {

void start_process(int& argc, char**& argv) {
    // A windowed program (navik.exe) has no standard streams of its own:
    // started from a command prompt, it writes its messages (--help, a
    // folder it cannot enter) there.
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if ((err == nullptr || err == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    for (FILE* f : {stdin, stdout, stderr}) _setmode(_fileno(f), _O_BINARY);
    static std::vector<std::string> words;
    static std::vector<char*> pointers;
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide) return;
    words.clear();
    for (int i = 0; i < n; ++i) words.push_back(win32::to_utf8(wide[i]));
    LocalFree(wide);
    pointers.clear();
    for (std::string& w : words) pointers.push_back(w.data());
    pointers.push_back(nullptr);
    argc = n;
    argv = pointers.data();
}

}  // namespace pc::host
