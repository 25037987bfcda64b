// A set of files replaced together, through the file layer's whole-file
// writer, replacing rename and removal: new files first, then a journal, then
// the renames. The journal is what decides: before it is in place nothing has
// changed, after it the set is completed, by this program or the next.
#include "platform/fileset.h"

#include <cerrno>
#include <cstring>

#include "platform/dosfile.h"
#include "platform/host/files.h"

namespace pc {

namespace {

// The journal: "NVKS", a 16-bit count of steps, then each step: 1 (move the
// new file into place) or 2 (remove the file), the file's name and, for a
// move, the new file's name, each a 16-bit length and its bytes.
constexpr char kMagic[] = "NVKS";
constexpr uint8_t kMove = 1, kRemove = 2;

struct Step {
    uint8_t op = kMove;
    std::string name, staged;
};

void put16(std::vector<uint8_t>& b, size_t v) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t(v >> 8 & 0xFF));
}

std::vector<uint8_t> encode(const std::vector<Step>& steps) {
    std::vector<uint8_t> b(kMagic, kMagic + 4);
    put16(b, steps.size());
    for (const Step& s : steps) {
        b.push_back(s.op);
        for (const std::string* t : {&s.name, &s.staged}) {
            if (s.op == kRemove && t == &s.staged) break;
            put16(b, t->size());
            b.insert(b.end(), t->begin(), t->end());
        }
    }
    return b;
}

bool decode(const std::vector<uint8_t>& b, std::vector<Step>& steps) {
    size_t at = 0;
    const auto get16 = [&b, &at](size_t& v) {
        if (at + 2 > b.size()) return false;
        v = size_t(b[at] | b[at + 1] << 8);
        at += 2;
        return true;
    };
    const auto get_name = [&b, &at, &get16](std::string& s) {
        size_t n;
        if (!get16(n) || n == 0 || at + n > b.size()) return false;
        s.assign(b.begin() + long(at), b.begin() + long(at + n));
        at += n;
        return dos_name_allowed(s.c_str());
    };
    if (b.size() < 6 || std::memcmp(b.data(), kMagic, 4) != 0) return false;
    at = 4;
    size_t count;
    if (!get16(count)) return false;
    for (size_t i = 0; i < count; ++i) {
        if (at >= b.size()) return false;
        Step s;
        s.op = b[at++];
        if (s.op != kMove && s.op != kRemove) return false;
        if (!get_name(s.name) || (s.op == kMove && !get_name(s.staged))) return false;
        steps.push_back(s);
    }
    return at == b.size();
}

std::string staged_prefix(const std::string& journal) { return journal + "~"; }

std::string staged_name(const std::string& journal, size_t i) {
    return staged_prefix(journal) + std::to_string(host::process_id()) + "." + std::to_string(i);
}

// The writer of a new file, from its name: journal~PID.N.
unsigned long staged_owner(const std::string& journal, const std::string& name) {
    const char* p = name.c_str() + staged_prefix(journal).size();
    unsigned long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 10) pid = pid * 10 + unsigned(*p++ - '0');
    return p > digits && *p == '.' ? pid : 0;
}

// New files of writers that stopped before their journal was in place.
void remove_orphans(const std::string& journal) {
    for (const std::string& n : host::names_beginning(staged_prefix(journal))) {
        const unsigned long owner = staged_owner(journal, n);
        if (owner != 0 && owner != host::process_id() && !host::process_runs(owner)) dos_remove(n.c_str());
    }
}

bool read_journal(const std::string& journal, std::vector<uint8_t>& bytes, bool& readable) {
    readable = false;
    if (!dos_exists(journal.c_str())) return false;
    DosFile* f = dos_fopen_plain(journal.c_str());
    if (!f) return true;
    uint8_t buf[4096];
    for (size_t n; (n = dos_fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() < (1u << 20);)
        bytes.insert(bytes.end(), buf, buf + n);
    dos_fclose(f);
    readable = true;
    return true;
}

// Each step again from the first: one already taken finds its new file gone
// (renamed into place) or its file removed.
bool roll_forward(const std::vector<Step>& steps, std::string& failed) {
    for (const Step& s : steps) {
        if (s.op == kMove) {
            if (dos_exists(s.staged.c_str()) && dos_replace(s.staged.c_str(), s.name.c_str()) != 0) {
                failed = s.name;
                return false;
            }
        } else if (dos_exists(s.name.c_str()) && dos_remove(s.name.c_str()) != 0) {
            failed = s.name;
            return false;
        }
    }
    return true;
}

bool finish(const std::string& journal, std::string& failed) {
    std::vector<uint8_t> bytes;
    bool readable;
    if (read_journal(journal, bytes, readable)) {
        std::vector<Step> steps;
        // A journal this program did not write (it is written whole) is no
        // set of ours: it goes, and nothing else changes.
        if (readable && decode(bytes, steps) && !roll_forward(steps, failed)) return false;
        if (dos_remove(journal.c_str()) != 0 && dos_exists(journal.c_str())) {
            failed = journal;
            return false;
        }
    }
    remove_orphans(journal);
    return true;
}

// A file that may not be written is refused, as "wb" would refuse it; a
// link or a missing file is no hindrance (the new file takes the name).
bool may_replace(const std::string& name) {
    DosFile* f = dos_fopen_plain(name.c_str(), "r+b");
    if (f) {
        dos_fclose(f);
        return true;
    }
    return errno != EACCES && errno != EPERM && errno != EROFS && errno != EISDIR;
}

}  // namespace

bool dos_finish_set(const std::string& journal) {
    std::string failed;
    return finish(journal, failed);
}

SetOutcome dos_replace_set(const std::string& journal, const std::vector<SetFile>& files, unsigned lock_wait_ms) {
    SetOutcome out;
    std::vector<Step> steps;
    std::vector<std::string> written;
    const auto refuse = [&](const std::string& file, int err) {
        for (const std::string& w : written) dos_remove(w.c_str());
        out = {SetResult::Refused, file, err};
        return out;
    };
    // Every new file written and flushed first: a refusal or a full disk
    // changes nothing of the set.
    for (size_t i = 0; i < files.size(); ++i) {
        const SetFile& f = files[i];
        if (!f.content) {
            steps.push_back({kRemove, f.name, ""});
            continue;
        }
        if (!may_replace(f.name)) return refuse(f.name, errno);
        const std::string staged = staged_name(journal, i);
        if (!dos_write_whole(staged.c_str(), f.content->data(), f.content->size())) return refuse(f.name, errno);
        written.push_back(staged);
        // The new file takes the permission bits of the one it replaces.
        char real[256];
        if (dos_resolve(f.name.c_str(), real, sizeof real)) host::copy_permissions(real, staged);
        steps.push_back({kMove, f.name, staged});
    }
    const FolderLock lock = dos_lock_folder(lock_wait_ms);
    if (lock == FolderLock::Busy) return refuse("", EBUSY);
    const auto unlock = [lock] {
        if (lock == FolderLock::Held) dos_unlock_folder();
    };
    std::string failed;
    if (!finish(journal, failed)) {
        const int err = errno;
        unlock();
        return refuse(failed, err);
    }
    const std::vector<uint8_t> bytes = encode(steps);
    if (!dos_write_whole(journal.c_str(), bytes.data(), bytes.size())) {
        const int err = errno;
        unlock();
        return refuse(journal, err);
    }
    // From here the new set is decided.
    bool done = roll_forward(steps, failed);
    if (done && dos_remove(journal.c_str()) != 0 && dos_exists(journal.c_str())) {
        failed = journal;
        done = false;
    }
    if (!done) out = {SetResult::Pending, failed, errno};
    unlock();
    return out;
}

}  // namespace pc
