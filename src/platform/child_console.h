// How a child program's standard streams meet the machine's console, the
// same for a host process and a program built in: what it writes shows on
// the screen, and the lines it reads are edited on our keyboard first.
#pragma once
#include <cstdint>
#include <string>

namespace pc {

// Child output on its way to the console; a CR LF pair shows as one line end.
struct OutputFilter {
    bool quiet = false;  // drops everything
    bool pending_cr = false;
    void put(char c);
    void write(const char* data, size_t n);
    void flush();
};

// Local line editing, as DOS does for a program reading its input: keys are
// echoed, Backspace and Esc edit, Enter hands the line on, and Ctrl+C
// (whatever key made it) ends the program.
class LineEditor {
public:
    enum Result { Editing, Line, Break };
    // Takes one key code; Line when it ended a line, which is then in done.
    Result feed(uint16_t code, std::string& done);

private:
    std::string line_;
};

}  // namespace pc
