// Reading a script: actions, key and button names, numbers.
#include "platform/script/script_parse.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/keyboard.h"
#include "platform/script/script_run.h"

namespace pc::script {
namespace {

// Turns script text into timed events for the scripted machine. parse_script reads line by line
// with a running clock in ms, stamps each event with it, and appends the events in script order.
// The small helpers above it turn words into key codes, button bits and numbers; they report a bad
// word by returning false, and parse_script adds the line number and the reason.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Takes plain digits only, so signs and blanks are refused. The limit of 12 digits keeps v far
// below the 64-bit maximum, so the sum cannot wrap. After a failure v may hold a partial number.
bool parse_uint(const std::string& s, uint64_t& v) {
    if (s.empty() || s.size() > 12) return false;
    v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    return true;
}

// Strips one leading minus and leaves the rest to parse_uint, so "-" alone and "+5" fail. Accepts
// -100000 to 100000, which makes the casts to int exact; v is written only on success.
bool parse_int(const std::string& s, int& v) {
    uint64_t u;
    bool neg = !s.empty() && s[0] == '-';
    if (!parse_uint(neg ? s.substr(1) : s, u) || u > 100000) return false;
    v = neg ? -static_cast<int>(u) : static_cast<int>(u);
    return true;
}

// A single character is looked up as typed, so its case counts and "5" is the character, not a
// code. Longer names are matched in lower case.
bool key_by_name(const std::string& name, uint16_t& code) {
    if (name.size() == 1) {
        code = key_code_for_char(name[0]);
        return code != 0;
    }
    std::string n = lower(name);
    for (const NamedKey& k : kNamedKeys)
        if (n == k.name) {
            code = k.code;
            return true;
        }
    // The keypad with Num Lock on: "kp0" to "kp9" and "kp.".
    if (n.size() == 3 && n[0] == 'k' && n[1] == 'p')
        if (const KeypadKey* k = keypad_key(n[2])) {
            code = k->digit;
            return true;
        }
    // One to four hex digits after "0x", so "0x3B00" gives code 0x3B00. The end check refuses
    // trailing letters such as "0x3g", and zero is refused because it stands for no key.
    if (n.size() > 2 && n.size() <= 6 && n[0] == '0' && n[1] == 'x') {
        char* end = nullptr;
        unsigned long v = std::strtoul(n.c_str() + 2, &end, 16);
        if (*end == 0 && v > 0 && v <= 0xFFFF) {
            code = static_cast<uint16_t>(v);
            return true;
        }
    }
    return false;
}

// The bits are distinct (1, 2, 4) because the machine ors them into the held buttons and masks
// them out again.
bool button_by_name(const std::string& name, int& bit) {
    std::string n = lower(name);
    if (n == "left") bit = 1;
    else if (n == "right") bit = 2;
    else if (n == "middle") bit = 4;
    else return false;
    return true;
}

}  // namespace

// On failure, events from before the bad word stay in the vector; Machine::add_script parses into
// a local one, so a bad script adds nothing.
bool parse_script(const std::string& text, std::vector<Event>& events, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    uint64_t t = 0;
    int line_no = 0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line_no) + ": " + why;
        return false;
    };
    while (std::getline(in, raw)) {
        ++line_no;
        // In a file with CRLF line ends getline leaves the carriage return, which "type" would
        // otherwise take as a character.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        size_t p = raw.find_first_not_of(" \t");
        if (p == std::string::npos || raw[p] == '#') continue;
        std::string rest = raw.substr(p);
        // An optional "+MS" in front waits that long first.
        if (rest[0] == '+') {
            size_t sp = rest.find_first_of(" \t");
            uint64_t ms;
            if (!parse_uint(rest.substr(1, sp == std::string::npos ? sp : sp - 1), ms))
                return fail("bad wait \"" + rest.substr(0, sp) + "\"");
            // For "+250 key a", sp is 4 and "250" is parsed. The wait stays in the clock for later
            // lines too, so "+250" alone equals "wait 250".
            t += ms;
            if (sp == std::string::npos) continue;
            size_t q = rest.find_first_not_of(" \t", sp);
            if (q == std::string::npos) continue;
            rest = rest.substr(q);
        }
        size_t sp = rest.find_first_of(" \t");
        std::string action = lower(rest.substr(0, sp));
        std::string args;
        if (sp != std::string::npos) {
            size_t q = rest.find_first_not_of(" \t", sp);
            if (q != std::string::npos) args = rest.substr(q);
        }
        std::vector<std::string> words;
        {
            std::istringstream w(args);
            std::string word;
            while (w >> word) words.push_back(word);
        }
        Event e;
        e.at = t;
        e.line = line_no;
        if (action == "wait") {
            uint64_t ms;
            if (words.size() != 1 || !parse_uint(words[0], ms)) return fail("wait needs a number of ms");
            t += ms;
        } else if (action == "key") {
            if (words.empty()) return fail("key needs a key name");
            for (const std::string& w : words) {
                if (!key_by_name(w, e.code)) return fail("unknown key \"" + w + "\"");
                e.kind = Kind::Key;
                events.push_back(e);
            }
        } else if (action == "type") {
            // The rest of the line as typed, one key per character.
            sp = rest.find_first_of(" \t");
            // Drops just the one separator after the action, so further leading blanks and
            // trailing ones are typed as well.
            std::string typed = sp == std::string::npos ? "" : rest.substr(sp + 1);
            if (typed.empty()) return fail("type needs text");
            for (char c : typed) {
                e.kind = Kind::Key;
                e.code = key_code_for_char(c);
                if (!e.code) return fail("cannot type character " + std::to_string(static_cast<unsigned char>(c)));
                events.push_back(e);
            }
        } else if (action == "mouse") {
            if (words.size() != 2 || !parse_int(words[0], e.x) || !parse_int(words[1], e.y))
                return fail("mouse needs X Y");
            e.kind = Kind::Mouse;
            events.push_back(e);
        } else if (action == "down" || action == "up") {
            if (words.size() != 1 || !button_by_name(words[0], e.button))
                return fail(action + " needs left, right or middle");
            e.kind = action == "down" ? Kind::Down : Kind::Up;
            events.push_back(e);
        } else if (action == "click") {
            if (words.size() != 3 || !button_by_name(words[0], e.button) ||
                !parse_int(words[1], e.x) || !parse_int(words[2], e.y))
                return fail("click needs left|right|middle X Y");
            e.kind = Kind::Mouse;
            events.push_back(e);
            e.kind = Kind::Down;
            events.push_back(e);
            // Moving the clock itself, not just this event, puts the next line's events no earlier
            // than the release.
            t += kClickMs;
            e.at = t;
            e.kind = Kind::Up;
            events.push_back(e);
        } else if (action == "shot") {
            if (words.size() != 1) return fail("shot needs one file name");
            e.kind = Kind::Shot;
            e.file = words[0];
            events.push_back(e);
        } else {
            return fail("unknown action \"" + action + "\"");
        }
    }
    return true;
}

}  // namespace pc::script
