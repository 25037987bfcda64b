// DOS files: the open modes, reads and seeks at the edges, case-insensitive
// names, refused names, the handle table, and whole-file writes that never
// leave a short file or write through a link.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "support/machine_helpers.h"
#include "support/other_lock.h"
#ifndef _WIN32
#include "support/kill_at_step.h"
#endif
#include "platform/dosfile.h"

namespace {

using machine::file_text;
using fixture::write_file;

class Files : public ::testing::Test {
protected:
    void TearDown() override { pc::dos_fcloseall(); }
    machine::TempDir dir;

    static void put(const std::string& name, const std::string& text) {
        write_file(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    static std::string read_rest(pc::DosFile* f) {
        std::string s;
        char buf[7];
        size_t n;
        while ((n = pc::dos_fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        return s;
    }
};

// Files open only to be read: "r+b" asks for update as DOS would, so that it
// fails where DOS would refuse, but no mode writes in place, and a mode that
// would create or cut a file opens nothing and leaves the file as it was.
TEST_F(Files, ModesReadAndUpdateOpenAndNoModeWrites) {
    put("old.bin", "abcdefgh");
    for (const char* mode : {"rb", "r+b", "rb+"}) {
        SCOPED_TRACE(mode);
        pc::DosFile* f = pc::dos_fopen("old.bin", mode);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(pc::dos_fseek(f, 2, 0), 0);
        EXPECT_EQ(read_rest(f), "cdefgh");
        pc::dos_fclose(f);
    }
    for (const char* mode : {"wb", "ab", "w", "a", "x", ""}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(pc::dos_fopen("old.bin", mode), nullptr);
        EXPECT_EQ(pc::dos_fopen("new.bin", mode), nullptr);
    }
    EXPECT_EQ(file_text("old.bin"), "abcdefgh");
    EXPECT_FALSE(std::filesystem::exists("new.bin"));
    EXPECT_EQ(pc::dos_fopen("missing.bin", "rb"), nullptr);
    EXPECT_EQ(pc::dos_fopen("missing.bin", "r+b"), nullptr);
}

TEST_F(Files, ReadsAtTheEndGiveShortCountsAndSeeksPastTheEndAreAllowed) {
    put("ten.bin", "0123456789");
    for (const char* mode : {"rb", "r+b"}) {
        SCOPED_TRACE(mode);
        pc::DosFile* f = pc::dos_fopen("ten.bin", mode);
        ASSERT_NE(f, nullptr);
        char buf[8] = {};
        EXPECT_EQ(pc::dos_fread(buf, 4, 2, f), 2u);
        EXPECT_EQ(std::string(buf, 8), "01234567");
        EXPECT_EQ(pc::dos_fread(buf, 4, 2, f), 0u);  // two bytes: no whole item
        EXPECT_EQ(pc::dos_ftell(f), 10);
        EXPECT_EQ(pc::dos_fseek(f, 100, 0), 0);
        EXPECT_EQ(pc::dos_ftell(f), 100);
        EXPECT_EQ(pc::dos_fread(buf, 1, 1, f), 0u);
        EXPECT_NE(pc::dos_fseek(f, -1, 0), 0);  // before the start fails
        EXPECT_EQ(pc::dos_ftell(f), 100);
        EXPECT_EQ(pc::dos_fseek(f, -3, 2), 0);
        EXPECT_EQ(read_rest(f), "789");
        EXPECT_EQ(pc::dos_fseek(f, 3, 0), 0);
        EXPECT_EQ(pc::dos_fseek(f, 2, 1), 0);
        EXPECT_EQ(read_rest(f), "56789");
        pc::dos_fclose(f);
    }
}

// Changes another program makes to a file navik has open for reading.
void rewrite_in_place(const char* name, long at, const std::string& text) {
    FILE* f = std::fopen(name, "r+b");
    ASSERT_NE(f, nullptr);
    std::fseek(f, at, SEEK_SET);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void append_to(const char* name, const std::string& text) {
    FILE* f = std::fopen(name, "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void replace_by_rename(const char* name, const std::string& text) {
    write_file("new.tmp", std::vector<uint8_t>(text.begin(), text.end()));
    std::filesystem::rename("new.tmp", name);
}

TEST_F(Files, ReadOnlyFileReadsWhatItsNameHoldsAtEachRead) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string now;  // the whole file as the next read from the start gives it
    } cases[] = {
        {"a record rewritten in place", [] { rewrite_in_place("g.sec", 2, "AB"); }, "01AB456789"},
        {"records appended", [] { append_to("g.sec", "xyz"); }, "0123456789xyz"},
        {"a new file renamed into place", [] { replace_by_rename("g.sec", "renamed"); }, "renamed"},
        {"the old file renamed away, a new one made under the name",
         [] {
             std::filesystem::rename("g.sec", "g.old");
             write_file("g.sec", {'f', 'r', 'e', 's', 'h'});
         },
         "fresh"},
        {"a new file under the name in another case",
         [] {
             std::filesystem::remove("g.sec");
             write_file("G.SEC", {'u', 'p'});
         },
         "up"},
        {"the file cut short", [] { std::filesystem::resize_file("g.sec", 4); }, "0123"},
        {"the file removed", [] { std::filesystem::remove("g.sec"); }, ""},
#ifndef _WIN32  // no FIFOs on Windows
        {"a fifo put at the name", [] {
             std::filesystem::remove("g.sec");
             ASSERT_EQ(::mkfifo("g.sec", 0600), 0);
         },
         ""},
#endif
        {"the file removed and made again",
         [] {
             std::filesystem::remove("g.sec");
             write_file("g.sec", {'b', 'a', 'c', 'k'});
         },
         "back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
        put("g.sec", "0123456789");
        pc::DosFile* f = pc::dos_fopen("g.sec", "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(read_rest(f), "0123456789");
        c.change();
        ASSERT_EQ(pc::dos_fseek(f, 0, 0), 0);
        EXPECT_EQ(read_rest(f), c.now);
        // The end follows too, and a record past it reads short, never stale.
        ASSERT_EQ(pc::dos_fseek(f, 0, 2), 0);
        EXPECT_EQ(pc::dos_ftell(f), long(c.now.size()));
        char rec[4] = {};
        ASSERT_EQ(pc::dos_fseek(f, 6, 0), 0);
        EXPECT_EQ(pc::dos_fread(rec, 4, 1, f), c.now.size() >= 10 ? 1u : 0u);
        EXPECT_EQ(pc::dos_fclose(f), 0);
    }
}

// A plain-only file never follows its name to a link or a folder put there.
TEST_F(Files, PlainOpenFollowsItsNameOnlyToAPlainFile) {
    put("outside", "elsewhere");
    const std::function<void()> changes[] = {
#ifndef _WIN32  // links need privileges on Windows
        [] {
            std::filesystem::remove("Gamename");
            std::filesystem::create_symlink("outside", "Gamename");
        },
#endif
        [] {
            std::filesystem::remove("Gamename");
            std::filesystem::create_directory("Gamename");
        },
    };
    for (const auto& change : changes) {
        std::filesystem::remove_all("Gamename");
        put("Gamename", "tst");
        pc::DosFile* f = pc::dos_fopen_plain("Gamename");
        ASSERT_NE(f, nullptr);
        change();
        EXPECT_EQ(read_rest(f), "");
        pc::dos_fclose(f);
    }
}

TEST_F(Files, AReadPassSeesEachFileAsItsFirstReadInThePassFoundIt) {
    std::string big(3 * 4096 + 100, '.');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
    put("g.sec", big);
    pc::DosFile* f = pc::dos_fopen("G.SEC", "rb");
    ASSERT_NE(f, nullptr);
    auto at = [&](long pos, size_t n) {
        std::string s(n, '\0');
        pc::dos_fseek(f, pos, 0);
        s.resize(pc::dos_fread(s.data(), 1, n, f));
        return s;
    };
    {
        const pc::dos_read_pass pass;
        EXPECT_EQ(at(0, 3), "abc");
        rewrite_in_place("g.sec", 0, "XYZ");
        rewrite_in_place("g.sec", 5000, "XYZ");  // a part the pass has not read yet
        {
            const pc::dos_read_pass inner;
            EXPECT_EQ(at(0, 3), "abc");
        }
        EXPECT_EQ(at(0, 3), "abc");  // the inner pass's end keeps the copy
        EXPECT_EQ(at(5000, 3), big.substr(5000, 3));
        append_to("g.sec", "tail");
        EXPECT_EQ(at(long(big.size()) - 2, 8), big.substr(big.size() - 2));
    }
    EXPECT_EQ(at(0, 3), "XYZ");
    EXPECT_EQ(at(5000, 3), "XYZ");
    EXPECT_EQ(at(long(big.size()), 8), "tail");
    {
        const pc::dos_read_pass pass;
        EXPECT_EQ(at(4096 - 2, 4), big.substr(4094, 4));  // across two blocks
        std::filesystem::resize_file("g.sec", 10);
        EXPECT_EQ(at(9000, 4), big.substr(9000, 4));  // cut short after the pass's first read
        std::filesystem::remove("g.sec");
        EXPECT_EQ(at(0, 3), "XYZ");
    }
    EXPECT_EQ(at(0, 3), "");
}

// Gives to the file the last write time that from has, to the last tick.
void give_write_time(const char* from, const char* to) {
#ifdef _WIN32
    FILETIME t;
    HANDLE a = CreateFileA(from, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(a, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(GetFileTime(a, nullptr, nullptr, &t));
    CloseHandle(a);
    HANDLE b = CreateFileA(to, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(b, nullptr, nullptr, &t));
    CloseHandle(b);
#else
    struct stat st;
    ASSERT_EQ(::stat(from, &st), 0);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, to, times, 0), 0);
#endif
}

void same_size_rewrite_keeping_the_write_time(const char* name) {
    write_file("was.tmp", {});
    give_write_time(name, "was.tmp");
    rewrite_in_place(name, 2, "AB");
    give_write_time("was.tmp", name);
    std::filesystem::remove("was.tmp");
}

// Every pass reads the file its name holds as the pass starts, however
// little the file seems to have changed since the last pass, and however
// soon after it: a pass may keep the last pass's copy only while no change
// can have been made since.
TEST_F(Files, EachReadPassSeesTheFileItsNameHoldsAtThePassStart) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::string now;
    } cases[] = {
        {"a record rewritten in place", [] { rewrite_in_place("g.sec", 2, "AB"); }, "01AB456789"},
        {"a record rewritten in place, the write time put back",
         [] { same_size_rewrite_keeping_the_write_time("g.sec"); }, "01AB456789"},
        {"a file of the same size renamed into place", [] { replace_by_rename("g.sec", "0123ABCD89"); },
         "0123ABCD89"},
        {"a file of the same size and write time renamed into place",
         [] {
             write_file("new.tmp", {'n', 'e', 'w', ' ', 'v', 'e', 'r', 's', 'o', 'n'});
             give_write_time("g.sec", "new.tmp");
             std::filesystem::rename("new.tmp", "g.sec");
         },
         "new verson"},
        {"records appended", [] { append_to("g.sec", "xyz"); }, "0123456789xyz"},
        {"the file cut short", [] { std::filesystem::resize_file("g.sec", 4); }, "0123"},
        {"the file removed", [] { std::filesystem::remove("g.sec"); }, ""},
    };
    auto pass_reads = [this](pc::DosFile* f) {
        const pc::dos_read_pass pass;
        pc::dos_fseek(f, 0, 0);
        return read_rest(f);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file long written before the passes, and changed at once
        // after one: then while its last write is a moment old.
        for (const bool at_once : {false, true}) {
            SCOPED_TRACE(at_once ? "changed a moment after it was written" : "changed long after");
            for (const auto& e : std::filesystem::directory_iterator(".")) std::filesystem::remove(e.path());
            put("g.sec", "0123456789");
            pc::DosFile* f = pc::dos_fopen("g.sec", "rb");
            ASSERT_NE(f, nullptr);
            if (!at_once) std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_EQ(pass_reads(f), "0123456789");
            EXPECT_EQ(pass_reads(f), "0123456789");
            c.change();
            EXPECT_EQ(pass_reads(f), c.now);
            EXPECT_EQ(pass_reads(f), c.now);
            pc::dos_fclose(f);
        }
    }
}

TEST_F(Files, NamesAreCaseInsensitive) {
    put("GAME.SEC", "sec");
    put("Game.Not", "not");
    pc::DosFile* f = pc::dos_fopen("game.sec", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_rest(f), "sec");
    pc::dos_fclose(f);

    // Writing to a case variant writes the existing file, not a new one.
    EXPECT_TRUE(pc::dos_write_whole("GAME.NOT", "note", 4));
    EXPECT_EQ(file_text("Game.Not"), "note");
#ifndef _WIN32  // Windows finds any case itself
    EXPECT_FALSE(std::filesystem::exists("GAME.NOT"));
#endif

    char real[32];
    ASSERT_TRUE(pc::dos_resolve("gAmE.sEc", real, sizeof real));
    EXPECT_STREQ(real, "GAME.SEC");
    EXPECT_FALSE(pc::dos_resolve("none.sec", real, sizeof real));
    EXPECT_FALSE(pc::dos_resolve("game.sec", real, 4));  // too small for the name

    // An exact match wins over a case variant.
    put("game.sec", "lower");
    f = pc::dos_fopen("game.sec", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_rest(f), "lower");
    pc::dos_fclose(f);

#ifndef _WIN32  // only a file system that tells case apart holds case variants side by side
    // Of several case variants, the first in byte order, whatever order the
    // folder lists them in: the same one for every look-up and every write.
    for (const auto& order : {std::vector<std::string>{"GAME.SEC", "game.sec", "gAME.sec"},
                              std::vector<std::string>{"game.sec", "gAME.sec", "GAME.SEC"},
                              std::vector<std::string>{"gAME.sec", "GAME.SEC", "game.sec"}}) {
        machine::TempDir variants;
        for (const std::string& n : order) put(n, n);
        for (int again = 0; again < 3; ++again) {
            ASSERT_TRUE(pc::dos_resolve("Game.Sec", real, sizeof real));
            EXPECT_STREQ(real, "GAME.SEC");
            f = pc::dos_fopen("Game.Sec", "rb");
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(read_rest(f), "GAME.SEC");
            pc::dos_fclose(f);
        }
        EXPECT_TRUE(pc::dos_write_whole("Game.Sec", "new", 3));
        EXPECT_EQ(file_text("GAME.SEC"), "new");
        EXPECT_EQ(file_text("game.sec"), "game.sec");
        EXPECT_EQ(file_text("gAME.sec"), "gAME.sec");
    }
#endif

    // A new file keeps the name as given.
    EXPECT_TRUE(pc::dos_write_whole("Fresh.Map", "", 0));
    EXPECT_TRUE(std::filesystem::exists("Fresh.Map"));
}

TEST_F(Files, NamesWithAPathNeverReachTheFileSystem) {
    std::filesystem::create_directory("sub");
    put("sub/inner.bin", "x");
    put("plain", "x");
    const char* refused[] = {"sub/inner.bin", "../plain", "..", ".", "", "/etc/passwd",
                             "sub\\inner.bin", "a..b", "bad\nname", "tab\tname", "del\x7f"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(pc::dos_name_allowed(name));
        for (const char* mode : {"rb", "r+b", "wb", "ab"}) EXPECT_EQ(pc::dos_fopen(name, mode), nullptr);
        EXPECT_NE(pc::dos_remove(name), 0);
        EXPECT_NE(pc::dos_rename("plain", name), 0);
    }
    EXPECT_EQ(pc::dos_fopen(nullptr, "rb"), nullptr);
    EXPECT_EQ(pc::dos_fopen("sub", "rb"), nullptr);  // a folder is no file
    EXPECT_EQ(file_text("sub/inner.bin"), "x");
    EXPECT_EQ(file_text("plain"), "x");
    EXPECT_TRUE(pc::dos_name_allowed("TST.m3"));
}

TEST_F(Files, RemoveAndRenameFindNamesInAnyCase) {
    put("TST.M1", "one");
    put("TST.M2", "two");
    EXPECT_EQ(pc::dos_rename("tst.m1", "tst.m0"), 0);
    EXPECT_EQ(file_text("tst.m0"), "one");
    EXPECT_FALSE(std::filesystem::exists("TST.M1"));
    EXPECT_NE(pc::dos_rename("tst.m2", "TST.M0"), 0);  // would replace a file
    EXPECT_EQ(file_text("tst.m0"), "one");
    EXPECT_NE(pc::dos_rename("tst.m9", "tst.m8"), 0);  // nothing to rename
    EXPECT_EQ(pc::dos_remove("Tst.M2"), 0);
    EXPECT_FALSE(std::filesystem::exists("TST.M2"));
    EXPECT_NE(pc::dos_remove("tst.m2"), 0);
}

TEST_F(Files, HandleTableIsBoundedAndCloseAllEmptiesIt) {
    put("f", "x");
    std::vector<pc::DosFile*> open;
    for (int i = 0; i < 100; ++i) {
        pc::DosFile* f = pc::dos_fopen("f", "rb");
        if (!f) break;
        open.push_back(f);
    }
    EXPECT_GE(open.size(), 20u);
    EXPECT_LT(open.size(), 100u);
    EXPECT_EQ(pc::dos_fclose(open.back()), 0);
    EXPECT_NE(pc::dos_fclose(open.back()), 0);  // already closed
    open.pop_back();
    EXPECT_EQ(pc::dos_fcloseall(), static_cast<int>(open.size()));
    EXPECT_EQ(pc::dos_fcloseall(), 0);
    char c;
    EXPECT_EQ(pc::dos_fread(&c, 1, 1, open[0]), 0u);  // a closed handle reads nothing
    EXPECT_NE(pc::dos_fopen("f", "rb"), nullptr);
}

// The names in a folder, by default the current one.
std::set<std::string> folder_of(const std::string& path) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path)) names.insert(e.path().filename().string());
    return names;
}
std::set<std::string> folder() { return folder_of("."); }

// How many descriptors (on Windows, handles) the process has open.
#ifdef _WIN32
size_t open_descriptors() {
    DWORD n = 0;
    GetProcessHandleCount(GetCurrentProcess(), &n);
    return n;
}
#else
size_t open_descriptors() { return folder_of("/proc/self/fd").size(); }
#endif

bool write_whole(const char* name, const std::string& text) {
    return pc::dos_write_whole(name, text.data(), text.size());
}

// The ids of a process that has ended, of one that runs while the object
// lives (not this one), and of this one.
#ifdef _WIN32
// This test binary again, listing no tests; started suspended, it runs
// until it is ended.
bool start_self(DWORD flags, PROCESS_INFORMATION& pi) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"x --gtest_list_tests --gtest_filter=None";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    return CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, flags | CREATE_NO_WINDOW, nullptr, nullptr,
                          &si, &pi);
}
unsigned long ended_process() {
    PROCESS_INFORMATION pi{};
    if (!start_self(0, pi)) return 0;
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);  // gone with its last handle
    return pi.dwProcessId;
}
class RunningProcess {
public:
    RunningProcess() { start_self(CREATE_SUSPENDED, pi_); }
    ~RunningProcess() {
        if (!pi_.hProcess) return;
        TerminateProcess(pi_.hProcess, 0);
        WaitForSingleObject(pi_.hProcess, INFINITE);
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
    }
    unsigned long id() const { return pi_.dwProcessId; }

private:
    PROCESS_INFORMATION pi_{};
};
unsigned long own_process() { return GetCurrentProcessId(); }
#else
unsigned long ended_process() {
    const pid_t dead = ::fork();
    if (dead < 0) return 0;
    if (dead == 0) ::_exit(0);
    return ::waitpid(dead, nullptr, 0) == dead ? static_cast<unsigned long>(dead) : 0;
}
class RunningProcess {
public:
    unsigned long id() const { return static_cast<unsigned long>(::getppid()); }
};
unsigned long own_process() { return static_cast<unsigned long>(::getpid()); }
#endif

TEST_F(Files, WholeWriteReplacesTheFileUnderTheNameItHas) {
    EXPECT_TRUE(write_whole("Fresh.Map", "new file"));
    EXPECT_EQ(file_text("Fresh.Map"), "new file");
    put("DEMO.MAP", "old and longer content");
    EXPECT_TRUE(write_whole("demo.Map", "short"));
    EXPECT_EQ(file_text("DEMO.MAP"), "short");
    EXPECT_TRUE(pc::dos_write_whole("empty", nullptr, 0));
    EXPECT_EQ(file_text("empty"), "");
    EXPECT_EQ(folder(), (std::set<std::string>{"DEMO.MAP", "Fresh.Map", "empty"}));

    std::filesystem::create_directory("dir.m0");
    EXPECT_FALSE(write_whole("dir.m0", "x"));
    EXPECT_TRUE(std::filesystem::is_directory("dir.m0"));
    EXPECT_TRUE(std::filesystem::is_empty("dir.m0"));
    EXPECT_FALSE(write_whole("../escape", "x"));
    EXPECT_FALSE(std::filesystem::exists("../escape"));
}

#ifndef _WIN32  // links need privileges on Windows; a fork and a user's permissions are POSIX
TEST_F(Files, WholeWriteReplacesALinkAndLeavesItsTargetAlone) {
    machine::TempDir outside_dir;  // now the current folder
    put("outside.txt", "keep me");
    const std::string outside = outside_dir.path() + "/outside.txt";
    std::filesystem::current_path(dir.path());
    std::filesystem::create_symlink(outside, "Gamename");
    std::filesystem::create_symlink(outside_dir.path() + "/missing", "dangling");
    std::filesystem::create_directory_symlink(outside_dir.path(), "tst.m1");

    EXPECT_TRUE(write_whole("GAMENAME", "tst"));
    EXPECT_TRUE(write_whole("dangling", "also"));
    EXPECT_TRUE(write_whole("TST.M1", "a map"));  // a link to a folder too
    EXPECT_FALSE(std::filesystem::is_symlink("tst.m1"));
    EXPECT_EQ(file_text("tst.m1"), "a map");
    EXPECT_EQ(folder_of(outside_dir.path()), std::set<std::string>{"outside.txt"});
    EXPECT_FALSE(std::filesystem::is_symlink("Gamename"));
    EXPECT_EQ(file_text("Gamename"), "tst");
    EXPECT_FALSE(std::filesystem::is_symlink("dangling"));
    EXPECT_EQ(file_text(outside), "keep me");
    EXPECT_FALSE(std::filesystem::exists(outside_dir.path() + "/missing"));
}

// A FIFO or a socket at the name is no file to replace: the rename would put
// a plain file where it stood (as root, even a device under /dev, through
// "navik-query export --out /dev/full"). It is refused and left in place.
TEST_F(Files, WholeWriteRefusesWhatIsNeitherAFileNorALinkAndLeavesIt) {
    struct Case {
        const char* what;
        const char* name;
        bool fifo;      // else a socket
        bool as_path;   // through write_whole_path, as navik-query's --out
    };
    const Case cases[] = {
        {"a FIFO at a map's name", "tst.m0", true, false},
        {"a socket at the index's name", "tst.Map", false, false},
        {"a FIFO named by a path", "./out.json", true, true},
        {"a socket named by a path", "./picture.svg", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine::TempDir here;  // now the current folder
        if (c.fifo) {
            ASSERT_EQ(::mkfifo(c.name, 0644), 0);
        } else {
            const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
            ASSERT_GE(sock, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::strncpy(addr.sun_path, c.name, sizeof addr.sun_path - 1);
            ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
            ::close(sock);
        }
        const std::set<std::string> before = folder();
        errno = 0;
        const std::string text = "new";
        EXPECT_FALSE(c.as_path ? pc::write_whole_path(c.name, text.data(), text.size()) : write_whole(c.name, text));
        EXPECT_STREQ(pc::dos_error_text(errno), "not a plain file");
        struct stat st;
        ASSERT_EQ(::lstat(c.name, &st), 0);
        EXPECT_TRUE(c.fifo ? S_ISFIFO(st.st_mode) : S_ISSOCK(st.st_mode));
        EXPECT_EQ(folder(), before);  // and no temporary file left
        std::filesystem::current_path(dir.path());
    }
}

TEST_F(Files, PlainOpenRefusesLinksAndFolders) {
    put("real", "text");
    std::filesystem::create_symlink("real", "link");
    std::filesystem::create_directory("folder");
    pc::DosFile* f = pc::dos_fopen_plain("REAL");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_rest(f), "text");
    EXPECT_EQ(pc::dos_fopen_plain("link"), nullptr);
    EXPECT_EQ(pc::dos_fopen_plain("folder"), nullptr);
    EXPECT_EQ(pc::dos_fopen_plain("none"), nullptr);
    EXPECT_NE(pc::dos_fopen("link", "rb"), nullptr);  // the ordinary open follows it
}

// As "wb" would: a file the user may not write is left as it is; one that is
// replaced keeps its permission bits. Run as an ordinary user (a child that
// gives up root first, when the tests run as root, who may write anything).
TEST_F(Files, WholeWriteRefusesAFileTheUserMayNotWriteAndKeepsPermissionBits) {
    struct Case {
        const char* name;
        unsigned mode;
        bool written;
    };
    const Case cases[] = {
        {"locked.m0", 0444, false},
        {"group.m1", 0640, true},
        {"private.Map", 0600, true},
        {"shared.m2", 0666, true},
    };
    const uid_t user = ::geteuid() == 0 ? 65534 : ::geteuid();
    std::filesystem::permissions(".", std::filesystem::perms::all);
    for (const Case& c : cases) {
        put(c.name, "old");
        ASSERT_EQ(::chmod(c.name, c.mode), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(c.name, user, user), 0);
        }
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(100);
        int row = 0;
        for (const Case& c : cases) {
            ++row;
            if (write_whole(c.name, "new") != c.written) ::_exit(row);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the row whose result was wrong (100: could not become a user)";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file_text(c.name), c.written ? "new" : "old");
        struct stat st;
        ASSERT_EQ(::stat(c.name, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
    }
}

#endif  // POSIX

// A writer killed mid-write leaves its temporary file; the next writer in
// the folder removes it once that process no longer runs, and leaves alone
// those of running processes and names not of that form.
TEST_F(Files, WholeWriteRemovesTheTemporaryFilesOfWritersThatNoLongerRun) {
    const unsigned long dead = ended_process();
    ASSERT_NE(dead, 0u);
    const std::string gone = "~nvk" + std::to_string(dead) + ".004";
    const RunningProcess runs;
    ASSERT_NE(runs.id(), 0u);
    const std::string running = "~nvk" + std::to_string(runs.id()) + ".001";
    const std::string own = "~nvk" + std::to_string(own_process()) + ".999";
    const std::string d = std::to_string(dead);
    const std::set<std::string> kept = {running, own, "~nvk.001", "~nvk" + d + "x.001", "~nvk" + d + ".0001",
                                        "~nvk" + d + ".01", "tst.m0"};
    put(gone, "half a layout");
    for (const std::string& n : kept) put(n, "x");
    EXPECT_TRUE(write_whole("tst.m0", "a layout"));
    EXPECT_EQ(folder(), kept);
    EXPECT_EQ(file_text("tst.m0"), "a layout");
}

pc::WriteStep failing_step;
bool fail_at(pc::WriteStep step) { return step != failing_step; }
// A folder takes the new map's name just before the rename.
bool folder_appears_at_rename(pc::WriteStep step) {
    if (step == pc::WriteStep::Rename) std::filesystem::create_directory("tst.m1");
    return true;
}

const pc::WriteStep kSteps[] = {pc::WriteStep::Create, pc::WriteStep::Write, pc::WriteStep::Flush,
                                pc::WriteStep::Rename};

TEST_F(Files, AWholeWriteThatFailsAtAnyStepLeavesTheOldFileAndNoTrace) {
    for (pc::WriteStep step : kSteps) {
        SCOPED_TRACE(int(step));
        put("TST.MAP", "old index");
        failing_step = step;
        const size_t descriptors = open_descriptors();
        pc::dos_set_write_hook(fail_at);
        EXPECT_FALSE(write_whole("tst.Map", "new index, longer"));
        EXPECT_FALSE(write_whole("tst.m0", "new map"));
        pc::dos_set_write_hook(nullptr);
        EXPECT_EQ(open_descriptors(), descriptors);
        EXPECT_EQ(file_text("TST.MAP"), "old index");
        EXPECT_EQ(folder(), std::set<std::string>{"TST.MAP"});
    }
    // A rename the file system refuses fails the same way.
    std::filesystem::remove("TST.MAP");
    const size_t descriptors = open_descriptors();
    pc::dos_set_write_hook(folder_appears_at_rename);
    EXPECT_FALSE(write_whole("tst.m1", "new map"));
    pc::dos_set_write_hook(nullptr);
    EXPECT_EQ(open_descriptors(), descriptors);
    EXPECT_EQ(folder(), std::set<std::string>{"tst.m1"});
    EXPECT_TRUE(std::filesystem::is_empty("tst.m1"));
}

#ifndef _WIN32  // the flushes are fsync's, seen through the linker's wrap
}  // namespace

// Every fsync of the test binary comes here (it is linked with the wrap):
// while Flushes records, it notes what was flushed and what the target name
// held at that moment.
struct Flush {
    bool folder;         // the current folder, else a file
    std::string data;    // a file's content
    std::string target;  // what tst.m4 held then
    bool operator==(const Flush&) const = default;
};
std::vector<Flush>* Flushes = nullptr;

extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd) {
    if (Flushes) {
        struct stat st, here;
        Flush f{};
        if (::fstat(fd, &st) == 0 && ::stat(".", &here) == 0)
            f.folder = S_ISDIR(st.st_mode) && st.st_ino == here.st_ino && st.st_dev == here.st_dev;
        // The writer's descriptor may be write-only: the file is read anew.
        if (!f.folder) f.data = machine::file_text("/proc/self/fd/" + std::to_string(fd));
        f.target = std::filesystem::exists("tst.m4") ? machine::file_text("tst.m4") : "";
        Flushes->push_back(f);
    }
    return __real_fsync(fd);
}

namespace {

// The new data reaches the disk before the rename puts it in place, and the
// folder's new entry after it, so a crash leaves the old file or the new.
TEST_F(Files, AWholeWriteFlushesTheDataBeforeTheRenameAndTheFolderAfterIt) {
    put("tst.m4", "old");
    std::vector<Flush> flushes;
    Flushes = &flushes;
    const bool written = write_whole("tst.m4", "new");
    Flushes = nullptr;
    EXPECT_TRUE(written);
    const Flush data{false, "new", "old"}, folder_entry{true, "", "new"};
    const auto at = [&](const Flush& f) { return std::find(flushes.begin(), flushes.end(), f) - flushes.begin(); };
    EXPECT_LT(at(data), at(folder_entry));
    EXPECT_LT(at(folder_entry), std::ptrdiff_t(flushes.size()));
}

#endif  // the flushes

// The names a write's new file had: seen in the folder at its rename step.
std::set<std::string> temporary_names;
bool note_temporary(pc::WriteStep step) {
    if (step != pc::WriteStep::Rename) return true;
    for (const std::string& n : folder())
        if (n != "tst.m2") temporary_names.insert(n);
    return true;
}

// Files under the names the next writes of this process would use, as a
// crashed earlier process of the same id leaves them, are passed over.
TEST_F(Files, WholeWritesPassOverNamesLeftByAnEarlierProcessOfTheSameId) {
    temporary_names.clear();
    pc::dos_set_write_hook(note_temporary);
    EXPECT_TRUE(write_whole("tst.m2", "first"));
    pc::dos_set_write_hook(nullptr);
    ASSERT_EQ(temporary_names.size(), 1u);
    const std::string used = *temporary_names.begin();
    // The next names in its numbering.
    const size_t dot = used.rfind('.');
    ASSERT_NE(dot, std::string::npos);
    const int serial = std::stoi(used.substr(dot + 1));
    for (int k = 1; k <= 20; ++k) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "%03d", (serial + k) % 1000);
        put(used.substr(0, dot + 1) + suffix, "left over");
    }
    const std::set<std::string> before = folder();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(write_whole("tst.m2", "write " + std::to_string(i)));
        EXPECT_EQ(file_text("tst.m2"), "write " + std::to_string(i));
    }
    for (const std::string& n : folder()) EXPECT_TRUE(before.count(n)) << n << " is new";
}

// The folder lock says Busy only while another program holds it. Where the
// folder cannot be locked at all (a network disk without locks, a folder
// the user may not read) it is Unlockable, and the caller goes on without
// it; nothing there is another program's hold.
TEST_F(Files, TheFolderLockIsBusyOnlyWhileAnotherProgramHoldsIt) {
    using pc::FolderLock;
    struct Case {
        const char* what;
        bool other_holds;  // another open of the folder holds the lock
        int fault;         // the error the system's lock gives, 0 its own
        unsigned mode;     // the folder's mode, for an ordinary user; 0 as it is
        FolderLock want;
    };
    const Case cases[] = {
        {"nobody holds it", false, 0, 0, FolderLock::Held},
        {"another program holds it", true, 0, 0, FolderLock::Busy},
        {"a network disk without locks", false, ENOLCK, 0, FolderLock::Unlockable},
        {"a file system that refuses the call", false, EINVAL, 0, FolderLock::Unlockable},
#ifndef _WIN32  // a fork and a user's permissions
        {"a folder the user may write but not read", false, 0, 0733, FolderLock::Unlockable},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        machine::TempDir here;
        std::optional<otherlock::OtherHold> other;
        if (c.other_holds) {
            other.emplace();
            ASSERT_TRUE(other->held());
        }
        pc::dos_set_lock_fault(c.fault);
        FolderLock got;
#ifndef _WIN32
        if (c.mode != 0) {
            // An ordinary user: root may read any folder.
            ASSERT_EQ(::chmod(".", c.mode), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
                ::_exit(int(pc::dos_lock_folder(40)));
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_NE(WEXITSTATUS(status), 100) << "could not become a user";
            got = FolderLock(WEXITSTATUS(status));
            ::chmod(".", 0700);
        } else
#endif
        {
            got = pc::dos_lock_folder(40);
        }
        pc::dos_set_lock_fault(0);
        EXPECT_EQ(int(got), int(c.want));
        if (got == FolderLock::Held) {
            // Held for real: another program cannot have it now.
            const otherlock::OtherHold probe;
            EXPECT_FALSE(probe.held());
        }
        pc::dos_unlock_folder();
    }
}

#ifndef _WIN32  // a child forked and killed

TEST_F(Files, AWriterKilledAtAnyStepLeavesTheOldFileWhole) {
    for (int nth = 1; nth <= 4; ++nth) {  // create, write, flush, rename
        SCOPED_TRACE(nth);
        put("tst.m3", "the old layout");
        EXPECT_EQ(killtest::run_killed_at(nth, [] { write_whole("tst.m3", "a new layout that never lands"); }),
                  killtest::Outcome::Killed);
        EXPECT_EQ(file_text("tst.m3"), "the old layout");
        for (const std::string& n : folder()) std::filesystem::remove(n);  // the dead writer's leftovers
    }
}

#endif  // POSIX

}  // namespace
