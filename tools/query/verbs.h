// navik-query's verbs and what they share: each verb is one function in a
// file of its own, listed in the table in main.cpp.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace pc { struct DosFile; }
namespace routes { struct Graph; }
#include "routes/graph.h"

namespace query {

// A verb's run: the words after the verb; returns the program's status
// (0 an answer, 1 none or a file that cannot be read, 2 a bad command line).
using Run = int (*)(const std::vector<std::string>& words);

struct Verb {
    const char* name;
    const char* synopsis;  // the words after the verb, for the usage
    Run run;
};

// The table of verbs, in the order the usage lists them.
const std::vector<Verb>& verbs();

// The verbs.
int route(const std::vector<std::string>& words);
int near(const std::vector<std::string>& words);
int deadends(const std::vector<std::string>& words);
int picture(const std::vector<std::string>& words);
int export_game(const std::vector<std::string>& words);
int import_game(const std::vector<std::string>& words);
int marks(const std::vector<std::string>& words);
int merge(const std::vector<std::string>& words);

// --- shared by the verbs ------------------------------------------------------

struct Option {
    const char* name;  // "--game"
    bool takes_value;
};

// The words split into options a verb takes and the other words, in order.
struct Words {
    std::vector<std::string> plain;
    std::map<std::string, std::string> options;  // an option without a value maps to ""
    bool has(const std::string& name) const { return options.count(name) != 0; }
};

// Splits words; false after saying why on standard error (one line) when
// one is an option the verb does not take or lacks its value.
bool split(const char* verb, const std::vector<std::string>& words,
           const std::vector<Option>& takes, Words& out);

// Says what is wrong on one line of standard error, then the verb's usage;
// returns 2.
int usage_error(const char* verb, const std::string& why);

// A number of one to four digits in text; false when text is anything else.
bool whole_number(const std::string& text, int& number);

// A sector number 1 to 1000 in text; false when text is anything else.
bool sector_number(const std::string& text, int& sector);

// The game the verb works on, its files opened for reading: the name given
// with --game, else the one Gamename names. Closes them when it goes.
class Game {
public:
    Game() = default;
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Opens the named files of the game (extensions such as "sec"): -1 to
    // go on, else the status to end with, after one line on standard error
    // naming the file and the reason.
    int open(const Words& words, const std::vector<const char*>& extensions);
    pc::DosFile* file(const char* extension) const;
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::map<std::string, pc::DosFile*> files_;
};

// The warp graph of the game that words name (--game or Gamename): -1 to
// go on, else the status to end with, the reason said.
int read_graph(const Words& words, routes::Graph& graph);

// The options that keep a route or a find out of sectors: --avoid LIST,
// --avoid-marked (the player's marks beside the game), --avoid-busted (the
// ports where they were busted).
const std::vector<Option>& avoid_options();
// The sectors those options name, from the game words name: -1 to go on,
// else the status to end with, the reason said. any: whether one was given.
int read_avoid(const char* verb, const Words& words, routes::Avoid& avoid, bool& any);

// One line on standard error: "navik-query: " and the text.
void complain(const std::string& text);

// For a verb's --out: 2 after saying why when it is empty or has the name of
// a game's file or Gamename (which no verb writes over), else -1 to go on.
int refuse_game_file_out(const char* verb, const std::string& out);

// A JSON document's text from file, or standard input for "-": false,
// after saying why in one line, when it cannot be read or is longer than any
// game's document (refused before more of it is read).
bool read_document(const std::string& file, std::string& text);

// Writes bytes whole as the file out, or to standard output when out is
// empty: the status to end with, after saying why a write failed.
int write_out(const std::string& out, const std::string& bytes);

}  // namespace query
