// A game as one JSON document and back: every record field by field, so
// that a document made from a game's files makes the same files again.
#pragma once
#include <cstddef>
#include <string>

#include "universe/game_files.h"

namespace universe {

constexpr int kFormat = 1;  // the document's "format"; a change of meaning gets a new one

// The bounds of a document, past anything a game's files can need: import
// refuses more before it holds any of it.
constexpr int kMaxFields = 64;      // keys of one object
constexpr int kMaxEntries = 32767;  // entries of one list (lines of a page, notes, ports)
constexpr int kMaxDepth = 16;       // objects and lists within each other
constexpr size_t kMaxDocumentBytes = size_t(512) << 20;  // the largest game's export, with room

// The document of the game's files, indented, ending in a line end.
std::string export_json(const GameFiles& g);

// Why a document was refused: where in it (a JSON path such as
// "$.sectors[3].warps") and what is wrong there.
struct Refusal {
    std::string path;
    std::string reason;
    std::string line() const { return path + ": " + reason; }
};

// The refusal of a document longer than kMaxDocumentBytes, said before any
// more of it is read.
Refusal document_too_large();

// The files of game name from a document; false, with the first thing that
// does not fit the files' formats, when it is refused (out is then empty).
bool import_json(const std::string& text, const std::string& name, GameFiles& out, Refusal& why);

}  // namespace universe
