// The command interpreter, for a program word, optional arguments and an
// optional "> target". No shell is involved: the word can only name a
// built-in program or a host program (see host/child.h). While the program
// runs, its output shows on our console and the lines typed on our keyboard
// reach its input.
#include "platform/command.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/child_console.h"
#include "platform/console.h"
#include "platform/dosfile.h"
#include "platform/host/child.h"
#include "platform/host/files.h"
#include "platform/keyboard.h"
#include "platform/printer.h"

namespace pc {

void OutputFilter::put(char c) {
    if (quiet) return;
    if (pending_cr) {
        pending_cr = false;
        if (c != '\n') con_putc('\r');
    }
    if (c == '\r') {
        pending_cr = true;
        return;
    }
    con_putc(c);
}

void OutputFilter::write(const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) put(data[i]);
}

void OutputFilter::flush() {
    if (pending_cr && !quiet) con_putc('\r');
    pending_cr = false;
}

LineEditor::Result LineEditor::feed(uint16_t code, std::string& done) {
    constexpr size_t kMaxLine = 127;  // the DOS line buffer
    const uint8_t ch = static_cast<uint8_t>(code & 0xFF);
    if (ch == '\r') {
        con_putc('\n');
        done = line_;
        line_.clear();
        return Line;
    }
    if (ch == 3) {
        con_write("^C\n");
        line_.clear();
        return Break;
    }
    if (ch == '\b') {
        if (!line_.empty()) {
            line_.pop_back();
            con_write("\b \b");
        }
    } else if (ch == 0x1B) {
        for (size_t i = 0; i < line_.size(); ++i) con_write("\b \b");
        line_.clear();
    } else if (ch >= 0x20 && ch != 0x7F && line_.size() < kMaxLine) {
        line_ += static_cast<char>(ch);
        con_putc(static_cast<char>(ch));
    }
    return Editing;
}

namespace {

const BuiltinProgram* builtins = nullptr;
size_t builtin_count = 0;

struct Parsed {
    std::vector<std::string> words;  // program word, then arguments
    std::string target;              // after ">", empty when none
    bool append = false;             // ">>"
    bool ok = true;
};

Parsed parse(const char* line) {
    Parsed p;
    std::vector<std::string> tokens;
    std::string cur;
    auto flush = [&] {
        if (!cur.empty()) tokens.push_back(cur);
        cur.clear();
    };
    for (const char* s = line; *s; ++s) {
        if (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') {
            flush();
        } else if (*s == '>') {
            flush();
            if (s[1] == '>') {
                tokens.push_back(">>");
                ++s;
            } else {
                tokens.push_back(">");
            }
        } else {
            cur += *s;
        }
    }
    flush();
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == ">" || tokens[i] == ">>") {
            // Exactly one target, once, after the program word.
            if (p.words.empty() || !p.target.empty() || i + 1 >= tokens.size() ||
                tokens[i + 1] == ">" || tokens[i + 1] == ">>") {
                p.ok = false;
                return p;
            }
            p.append = tokens[i] == ">>";
            p.target = tokens[++i];
        } else {
            p.words.push_back(tokens[i]);
        }
    }
    return p;
}

struct Found {
    const BuiltinProgram* builtin = nullptr;
    std::string path;  // a host program
};

// DOS users may type the program's extension; our programs have none.
// A built-in program goes before the host's of the same name.
bool find_named(const std::string& word, Found& out) {
    for (size_t i = 0; i < builtin_count; ++i)
        if (strcasecmp(builtins[i].name, word.c_str()) == 0) {
            out.builtin = &builtins[i];
            return true;
        }
    return host::find_program(word, out.path);
}

bool find_program(const std::string& word, Found& out) {
    if (!dos_name_allowed(word.c_str())) return false;
    if (find_named(word, out)) return true;
    if (word.size() > 4) {
        const char* ext = word.c_str() + word.size() - 4;
        if (strcasecmp(ext, ".exe") == 0 || strcasecmp(ext, ".com") == 0)
            return find_named(word.substr(0, word.size() - 4), out);
    }
    return false;
}

int open_target(const Parsed& p) {
    if (is_printer_device(p.target.c_str())) return prn_open();
    if (!dos_name_allowed(p.target.c_str())) return -1;
    char real[256];
    std::string name = dos_resolve(p.target.c_str(), real, sizeof real) ? real : p.target;
    return host::open_output(name, p.append, host::Output::File);
}

void write_all(int fd, const char* data, size_t n) {
    while (fd >= 0 && n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;  // a full disk: the rest is lost, as on a printer
        data += w;
        n -= static_cast<size_t>(w);
    }
}

// A built-in program's streams: output to the target or the console, input
// lines edited on our keyboard as they would be for a host process.
class BuiltinStreams final : public ProgramStreams {
public:
    BuiltinStreams(int target, bool quiet) : target_(target), quiet_(quiet) { filter_.quiet = quiet; }
    ~BuiltinStreams() override {
        filter_.flush();
        if (target_ >= 0) ::close(target_);
    }

    // Ctrl+C at the line ends the program with status 1, as it ends a host one.
    struct Broken {};

    bool read_line(std::string& line) override {
        if (quiet_) return false;
        filter_.flush();
        for (;;) {
            uint16_t code;
            while (key_pop(code)) {
                const LineEditor::Result r = editor_.feed(code, line);
                if (r == LineEditor::Line) return true;
                if (r == LineEditor::Break) throw Broken{};
            }
            backend().wait_input();
        }
    }
    void out(const char* data, size_t n) override {
        if (target_ >= 0) write_all(target_, data, n);
        else filter_.write(data, n);
    }
    void err(const char* data, size_t n) override { filter_.write(data, n); }

private:
    int target_;
    bool quiet_;
    OutputFilter filter_;
    LineEditor editor_;
};

// quiet: nothing reaches the console, neither the interpreter's messages nor
// what the child writes there, and the child reads an empty input.
int run_command(const char* command_line, bool quiet) {
    if (!command_line) return 1;
    auto say = [quiet](const char* text) {
        if (!quiet) con_write(text);
    };
    Parsed p = parse(command_line);
    if (p.ok && p.words.empty() && p.target.empty()) return 0;  // an empty line does nothing
    Found program;
    if (!p.ok || p.words.empty() || !find_program(p.words[0], program)) {
        say("Bad command or file name\n");
        return 1;
    }
    int target = -1;
    if (!p.target.empty()) {
        target = open_target(p);
        if (target < 0) {
            say("File creation error\n");
            return 1;
        }
    }
    if (program.builtin) {
        BuiltinStreams streams(target, quiet);
        try {
            return program.builtin->main(p.words, streams);
        } catch (const BuiltinStreams::Broken&) {
            return 1;
        }
    }
    bool spawn_failed = false;
    const int status = host::run_child(program.path, p.words, target, quiet, spawn_failed);
    if (spawn_failed) say("Bad command or file name\n");
    return status;
}

}  // namespace

void set_builtin_programs(const BuiltinProgram* table, size_t count) {
    builtins = table;
    builtin_count = table ? count : 0;
}

int dos_system(const char* command_line) { return run_command(command_line, false); }

int dos_child_pid() { return host::child_pid(); }

ChildInput dos_child_input() { return host::child_input(); }

bool dos_child_reads_input() {
    const ChildInput state = host::child_input();
    return state == ChildInput::Reading || state == ChildInput::Unknown;
}

int dos_system_quiet(const char* command_line) { return run_command(command_line, true); }

}  // namespace pc
