// What navik-query's verbs share: splitting their words, naming the game,
// opening its files, and saying what went wrong in one line.
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/records.h"
#include "platform/dosfile.h"
#include "routes/graph.h"
#include "universe/game_files.h"
#include "universe/game_json.h"
#include "verbs.h"

namespace query {

// Takes a verb from its words to its answer: split sorts options from plain words, Game finds the
// game's name and holds its open files, and read_document and write_out move whole documents. What
// goes wrong is told on standard error through complain; usage_error adds the verb's synopsis and
// gives 2. Game::open, refuse_game_file_out and read_graph give -1 to go on and otherwise the
// status to end with, which is why callers test s >= 0. write_out differs: its success is 0.
void complain(const std::string& text) { std::fprintf(stderr, "navik-query: %s\n", text.c_str()); }

int usage_error(const char* verb, const std::string& why) {
    complain(std::string(verb) + ": " + why);
    for (const Verb& v : verbs())
        if (std::strcmp(v.name, verb) == 0)
            std::fprintf(stderr, "usage: navik-query %s %s\n", v.name, v.synopsis);
    return 2;
}

// Options and plain words may stand in any order. On false the reason has been told, and out may
// hold the words read up to there.
bool split(const char* verb, const std::vector<std::string>& words,
           const std::vector<Option>& takes, Words& out) {
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        // A lone "-" is plain because it names standard input to read_document. So is a minus
        // before a digit: "-5" reaches the verb, which refuses it as a sector number instead of as
        // an unknown option.
        if (w.size() < 2 || w[0] != '-' || (w[1] >= '0' && w[1] <= '9')) {
            out.plain.push_back(w);
            continue;
        }
        const Option* o = nullptr;
        for (const Option& t : takes)
            if (w == t.name) o = &t;
        if (!o) {
            usage_error(verb, "unknown option " + w);
            return false;
        }
        // main puts a --game given before the verb behind the verb's own words, so one on each
        // side ends here too.
        if (out.has(w)) {
            usage_error(verb, w + " given twice");
            return false;
        }
        if (o->takes_value && i + 1 >= words.size()) {
            usage_error(verb, w + " needs a value");
            return false;
        }
        // The next word is taken as the value whatever it looks like: "--out --json" names a file
        // "--json".
        out.options[w] = o->takes_value ? words[++i] : "";
    }
    return true;
}

// Four digits at most keep std::stoi from overflowing: "0007" gives 7, and 9999 is the largest.
// Signs and blanks are refused, and number is then left as it was.
bool whole_number(const std::string& text, int& number) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoi(text);
    return true;
}

bool sector_number(const std::string& text, int& sector) {
    return whole_number(text, sector) && game::valid_sector(sector);
}

namespace {

// A name as it can be shown: bytes outside printable ASCII as \xNN.
std::string shown(const std::string& text) {
    std::string s;
    // The byte must be unsigned: 0xE9 as a negative char would be widened to ffffffe9 and not come
    // out as \xe9. Backslash and quote are written in hex too, so the quoted name can be read only
    // one way.
    for (unsigned char c : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') s += char(c);
        else s += hex;
    }
    return s;
}

}  // namespace

// Game owns the files it opened, so every early return of a verb closes them, also when open got
// only some of them.
Game::~Game() {
    for (auto& f : files_)
        if (f.second) pc::dos_fclose(f.second);
}

// A bad --game is a command line error, 2; a Gamename that gives no usable name, or a file that
// can't be opened, is 1.
int Game::open(const Words& words, const std::vector<const char*>& extensions) {
    if (words.has("--game")) {
        name_ = words.options.at("--game");
        if (!game::game_name_allowed(name_.c_str(), game::kGameNameMax)) {
            complain("--game: not a game name: \"" + shown(name_) + "\"");
            return 2;
        }
    } else {
        char name[game::kGameNameMax + 1] = {};
        std::string text;
        // Cleared so that the test for ENOENT below can't see a value left by an earlier call.
        errno = 0;
        switch (game::read_gamename(name, game::kGameNameMax, &text)) {
        case game::Gamename::Named:
            name_ = name;
            break;
        case game::Gamename::Missing:
            if (errno == ENOENT)
                complain("Gamename: no such file (name the game with --game NAME)");
            else
                complain(std::string("Gamename: ") + pc::dos_read_error_text(errno));
            return 1;
        case game::Gamename::Empty:
            complain("Gamename: names no game");
            return 1;
        case game::Gamename::Refused:
            complain("Gamename: not a game name: \"" + shown(text) + "\"");
            return 1;
        }
    }
    // A write of the game's files cut short is completed before they are read.
    if (!universe::finish_game_files(name_)) {
        complain(game::set_journal_name(name_) + ": an earlier import of " + name_ + " cannot be completed: " +
                 pc::dos_error_text(errno));
        return 1;
    }
    for (const char* ext : extensions) {
        const std::string file = name_ + "." + ext;
        pc::DosFile* f = pc::dos_fopen(file.c_str(), "rb");
        if (!f) {
            complain(file + ": " + pc::dos_read_error_text(errno));
            return 1;
        }
        files_[ext] = f;
    }
    return -1;
}

// Null for an extension that was not passed to open. The file stays Game's own, so callers must
// not close it.
pc::DosFile* Game::file(const char* extension) const {
    auto it = files_.find(extension);
    return it == files_.end() ? nullptr : it->second;
}

int refuse_game_file_out(const char* verb, const std::string& out) {
    if (out.empty()) return usage_error(verb, "--out: names no file");
    if (!game::game_file_name(out.c_str())) return -1;
    return usage_error(verb, "--out: " + out + " is the name of a game's file; name another file");
}

// An empty out means standard output; a given but empty --out has been turned away by
// refuse_game_file_out before.
int write_out(const std::string& out, const std::string& bytes) {
    if (out.empty()) {
        errno = 0;
        // fwrite may only fill the buffer, so a full disk can show first at the flush; without it
        // the verb would end with 0 and the output lost.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0) return 0;
        complain(std::string("standard output: cannot write it: ") + pc::dos_error_text(errno));
        return 1;
    }
    if (!pc::write_whole_path(out.c_str(), bytes.data(), bytes.size())) {
        complain(out + ": cannot write it: " + pc::dos_error_text(errno));
        return 1;
    }
    return 0;
}

// Appends to text, so callers pass an empty string. On false the reason has been told and text may
// hold part of the document.
bool read_document(const std::string& file, std::string& text) {
    FILE* in = file == "-" ? stdin : std::fopen(file.c_str(), "rb");
    if (!in) {
        complain(file + ": " + pc::dos_read_error_text(errno));
        return false;
    }
    char buf[1 << 16];
    size_t n;
    // A file that says its size is refused before any of it is read.
    bool too_large = false;
    struct stat st;
    // Opening a folder for reading can succeed, so it is told apart here and not left to the first
    // read.
    if (in != stdin && ::fstat(::fileno(in), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            std::fclose(in);
            complain(file + ": " + pc::dos_read_error_text(EISDIR));
            return false;
        }
        too_large = S_ISREG(st.st_mode) && uint64_t(st.st_size) > uint64_t(universe::kMaxDocumentBytes);
    }
    while (!too_large && (n = std::fread(buf, 1, sizeof buf, in)) > 0) {
        text.append(buf, n);
        // Pipes and standard input give no size beforehand, so the limit is also kept while
        // reading; text passes it by one buffer at most.
        too_large = text.size() > universe::kMaxDocumentBytes;
    }
    const bool failed = !too_large && std::ferror(in) != 0;
    // Saved because fclose may change errno before the reason is told.
    const int why = errno;
    if (in != stdin) std::fclose(in);
    if (too_large) complain(file + ": " + universe::document_too_large().line());
    else if (failed) complain(file + ": " + pc::dos_read_error_text(why));
    return !too_large && !failed;
}


// The game's files are open only during this call; they are closed on return, before the caller
// uses graph.
int read_graph(const Words& words, routes::Graph& graph) {
    Game game;
    if (int s = game.open(words, {"sec", "prt"}); s >= 0) return s;
    graph = routes::read_graph(game.file("sec"), game.file("prt"));
    return -1;
}

}  // namespace query
