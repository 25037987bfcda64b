// The Windows host's own ways with files, where they differ from POSIX's:
// names beyond ASCII as UTF-16 paths, a read-only file left as it is by the
// whole-file writer, and a file navik reads that another program replaces
// or removes. Built and run only in the Windows build, under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "platform/host/files.h"
#include "support/game_fixture.h"

namespace {

std::string text_of(const std::filesystem::path& p) {
    FILE* f = _wfopen(p.c_str(), L"rb");
    if (!f) return "(none)";
    std::string s;
    char buf[64];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

std::string read_all(pc::DosFile* f) {
    std::string s;
    char buf[16];
    size_t n;
    pc::dos_fseek(f, 0, 0);
    while ((n = pc::dos_fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    return s;
}

// A name in UTF-8 (as the programs hold names) is the file Windows shows
// under that name, found in any ASCII case, written and read whole.
TEST(WindowsFiles, NamesBeyondAsciiAreTheFilesWindowsShowsUnderThem) {
    fixture::TempDir dir;
    const struct {
        const char* utf8;
        const wchar_t* wide;
    } names[] = {{"k\xc3\xa4rta.m0", L"k\u00e4rta.m0"}, {"\xe6\x98\x9f.sec", L"\u661f.sec"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.utf8);
        ASSERT_TRUE(pc::dos_write_whole(n.utf8, "layout", 6));
        EXPECT_EQ(text_of(n.wide), "layout");
        pc::DosFile* f = pc::dos_fopen(n.utf8, "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(read_all(f), "layout");
        pc::dos_fclose(f);
    }
    char real[64];
    ASSERT_TRUE(pc::dos_resolve("K\xc3\xa4RTA.M0", real, sizeof real));
    EXPECT_STREQ(real, "k\xc3\xa4rta.m0");
    EXPECT_EQ(pc::dos_fopen("\xff\xfe.bin", "rb"), nullptr);  // not UTF-8: no such file
}

// As "wb" would: a read-only file stays as it is; a hidden one that is
// replaced stays hidden.
TEST(WindowsFiles, WholeWriteRefusesAReadOnlyFileAndKeepsAHiddenOneHidden) {
    fixture::TempDir dir;
    fixture::write_file("locked.m0", {'o', 'l', 'd'});
    fixture::write_file("hidden.m1", {'o', 'l', 'd'});
    ASSERT_TRUE(SetFileAttributesW(L"locked.m0", FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(L"hidden.m1", FILE_ATTRIBUTE_HIDDEN));
    errno = 0;
    EXPECT_FALSE(pc::dos_write_whole("locked.m0", "new", 3));
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(text_of(L"locked.m0"), "old");
    EXPECT_TRUE(pc::dos_write_whole("hidden.m1", "new", 3));
    EXPECT_EQ(text_of(L"hidden.m1"), "new");
    EXPECT_TRUE(GetFileAttributesW(L"hidden.m1") & FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW(L"locked.m0", FILE_ATTRIBUTE_NORMAL);
}

// A file navik has open for reading never stands in another program's way:
// a new file renamed over it, or its removal, goes through (Windows refuses
// both while a handle is open), and the next read sees what the name holds.
TEST(WindowsFiles, AFileNavikReadsCanBeReplacedAndRemovedMeanwhile) {
    fixture::TempDir dir;
    fixture::write_file("g.sec", {'o', 'l', 'd'});
    pc::DosFile* f = pc::dos_fopen("g.sec", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "old");
    fixture::write_file("g.new", {'n', 'e', 'w'});
    EXPECT_TRUE(MoveFileExW(L"g.new", L"g.sec", MOVEFILE_REPLACE_EXISTING)) << GetLastError();
    EXPECT_EQ(read_all(f), "new");
    {
        const pc::dos_read_pass pass;
        EXPECT_EQ(read_all(f), "new");
    }
    EXPECT_TRUE(DeleteFileW(L"g.sec")) << GetLastError();
    EXPECT_FALSE(std::filesystem::exists("g.sec"));
    EXPECT_EQ(read_all(f), "");
    pc::dos_fclose(f);
}

// A pass keeps the last pass's copy of a file only while the name's times
// lie far enough back that a write since would have shown in them: a tenth
// of a second on a disk with fine times, two seconds more on one that keeps
// whole seconds (FAT), and never while they lie ahead of the clock.
TEST(WindowsFiles, ALookIsSettledOnlyOnceALaterWriteWouldShow) {
    constexpr int64_t ms = 10000, s = 1000 * ms;
    constexpr int64_t fine = 133000000001234567, whole = 133000000000000000;
    const struct {
        const char* what;
        int64_t written, changed, now;
        bool settled;
    } cases[] = {
        {"written just now", fine, fine, fine + 5 * ms, false},
        {"written 99 ms ago", fine, fine, fine + 99 * ms, false},
        {"written 100 ms ago", fine, fine, fine + 100 * ms, true},
        {"written long ago, renamed over 50 ms ago", fine - 60 * s, fine, fine + 50 * ms, false},
        {"written long ago, renamed over a second ago", fine - 60 * s, fine, fine + s, true},
        {"times ahead of the clock", fine + s, fine + s, fine, false},
        {"whole seconds, a second back", whole, whole, whole + s, false},
        {"whole seconds, two seconds back", whole, whole, whole + 2 * s, false},
        {"whole seconds, 2.1 seconds back", whole, whole, whole + 2 * s + 100 * ms, true},
        {"a whole-second write time, a fine change time", whole, fine - 2 * s + 3, fine + 150 * ms, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pc::host::look_settled(c.written, c.changed, c.now), c.settled);
    }
}

}  // namespace
