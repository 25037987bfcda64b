// The floors of the tree: every #include "..." of src/ and tools/ against
// the two tables of docs/CONTRIBUTING.md (what each folder may include, and
// the named exceptions), so the layout the guide draws is the code's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Rule {
    std::vector<std::string> files;  // folders (ending in '/') or files
    std::vector<std::string> may, never;
};

struct Tables {
    std::vector<Rule> folders, exceptions;
};

std::vector<std::string> ticked(const std::string& cell) {
    std::vector<std::string> out;
    static const std::regex tick("`([^`]+)`");
    for (std::sregex_iterator it(cell.begin(), cell.end(), tick), end; it != end; ++it) out.push_back((*it)[1]);
    return out;
}

std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '|') {
            out.push_back(cell);
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return out;
}

// The table whose header row starts with `| head |`: its rows' cells.
std::vector<std::vector<std::string>> table(const std::string& guide, const std::string& head) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(guide);
    bool in_table = false;
    for (std::string line; std::getline(in, line);) {
        if (!in_table) {
            in_table = line.rfind("| " + head + " |", 0) == 0;
            continue;
        }
        if (line.rfind("|---", 0) == 0) continue;
        if (line.rfind("|", 0) != 0) break;
        rows.push_back(cells(line));
    }
    return rows;
}

Tables read_tables(const std::string& guide) {
    Tables t;
    for (const auto& row : table(guide, "Folder"))
        if (row.size() >= 4) t.folders.push_back({ticked(row[0]), ticked(row[2]), ticked(row[3])});
    for (const auto& row : table(guide, "Files"))
        if (row.size() >= 2) t.exceptions.push_back({ticked(row[0]), ticked(row[1]), {}});
    return t;
}

// path is entry, or lies in the folder entry names.
bool under(const std::string& path, const std::string& entry) {
    return path == entry || (entry.back() == '/' && path.rfind(entry, 0) == 0);
}

bool any_under(const std::string& path, const std::vector<std::string>& entries) {
    return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) { return under(path, e); });
}

// The folder rule of a file: the row of the longest folder that holds it.
const Rule* folder_rule(const Tables& t, const std::string& file, std::string* folder) {
    const Rule* best = nullptr;
    size_t len = 0;
    for (const Rule& r : t.folders)
        for (const std::string& f : r.files)
            if (f.back() == '/' && file.rfind(f, 0) == 0 && f.size() > len) {
                best = &r;
                len = f.size();
                *folder = f;
            }
    return best;
}

// The include roots the build gives: src/ and tools/ to everything, and to
// the tests, benchmarks and fuzz targets also tests/, bench/ and the
// project's own folder ("fuzz/harness.h").
const std::vector<std::string> kProgramRoots = {"src/", "tools/"};
const std::vector<std::string> kTestRoots = {"src/", "tools/", "tests/", "bench/", ""};

// Where an include resolves: beside the file, or under one of the roots.
std::vector<std::string> resolve(const fs::path& root, const std::string& file, const std::string& inc,
                                 const std::vector<std::string>& roots = kProgramRoots) {
    std::vector<std::string> found;
    std::vector<std::string> bases = {fs::path(file).parent_path().generic_string() + "/"};
    bases.insert(bases.end(), roots.begin(), roots.end());
    for (const std::string& base : bases) {
        const std::string p = fs::path(base + inc).lexically_normal().generic_string();
        if (fs::is_regular_file(root / p) && std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
    }
    return found;
}

// The .cpp and .h files under each of tops in turn, relative to root,
// sorted within each.
std::vector<std::string> sources(const fs::path& root, const std::vector<const char*>& tops) {
    std::vector<std::string> all;
    for (const char* top : tops) {
        if (!fs::is_directory(root / top)) continue;
        std::vector<std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                files.push_back(fs::relative(e.path(), root).generic_string());
        }
        std::sort(files.begin(), files.end());
        all.insert(all.end(), files.begin(), files.end());
    }
    return all;
}

// A file's #include "..." lines: the line number and the name included.
std::vector<std::pair<int, std::string>> includes(const fs::path& root, const std::string& file) {
    static const std::regex include_line(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::pair<int, std::string>> out;
    std::ifstream in(root / file);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        std::smatch m;
        if (std::regex_search(line, m, include_line)) out.emplace_back(n, m[1]);
    }
    return out;
}

// Every include of src/ and tools/ that breaks the tables, as
// "file:line: includes "x" (path): rule".
std::vector<std::string> broken_includes(const fs::path& root) {
    std::ifstream g(root / "docs/CONTRIBUTING.md");
    std::stringstream guide;
    guide << g.rdbuf();
    const Tables t = read_tables(guide.str());
    std::vector<std::string> out;
    if (t.folders.empty()) out.push_back("docs/CONTRIBUTING.md: no table of what each folder may include");
    for (const std::string& file : sources(root, {"src", "tools"})) {
        for (const auto& [n, inc] : includes(root, file)) {
            const std::string where = file + ":" + std::to_string(n) + ": includes \"" + inc + "\"";
            const std::vector<std::string> paths = resolve(root, file, inc);
            if (paths.empty()) {
                out.push_back(where + ": names no file beside it, in src/ or in tools/");
                continue;
            }
            if (paths.size() > 1) {
                out.push_back(where + ": names both " + paths[0] + " and " + paths[1]);
                continue;
            }
            const std::string& path = paths[0];
            bool excepted = false;
            for (const Rule& x : t.exceptions)
                excepted = excepted || (any_under(file, x.files) && any_under(path, x.may));
            if (excepted) continue;
            std::string folder;
            const Rule* r = folder_rule(t, file, &folder);
            if (!r) {
                out.push_back(where + " (" + path + "): no row of the table holds " + file);
            } else if (any_under(path, r->never)) {
                out.push_back(where + " (" + path + "): " + folder + " never includes it");
            } else if (!any_under(path, r->may)) {
                out.push_back(where + " (" + path + "): " + folder + " may include only the folders of its row");
            }
        }
    }
    // The tests, benchmarks and fuzz targets may include anything, but each
    // include must name one file: two roots answering it would make the
    // build pick one silently.
    for (const std::string& file : sources(root, {"tests", "bench", "fuzz"}))
        for (const auto& [n, inc] : includes(root, file)) {
            const std::vector<std::string> paths = resolve(root, file, inc, kTestRoots);
            if (paths.size() > 1)
                out.push_back(file + ":" + std::to_string(n) + ": includes \"" + inc + "\": names both " + paths[0] +
                              " and " + paths[1]);
        }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

TEST(FloorsTest, EveryIncludeKeepsToTheTable) {
    EXPECT_EQ(joined(broken_includes(NAVIK_SOURCE_DIR)), "");
}

// A small tree of its own, with a guide of two rows and one exception:
// each kind of wrong include is named with its file, line and rule.
TEST(FloorsTest, AWrongIncludeIsNamedWithItsFileLineAndRule) {
    scratch::TempDir dir;
    fs::create_directories("docs");
    std::ofstream("docs/CONTRIBUTING.md") << "| Folder | What | May include | Never |\n|---|---|---|---|\n"
                                             "| `src/low/` | below | `src/low/` | `src/low/secret/` |\n"
                                             "| `src/high/` | above | `src/high/`, `src/low/` | |\n\n"
                                             "| Files | May also include | Why |\n|---|---|---|\n"
                                             "| `src/low/ok.cpp` | `src/high/shared.h` | shared state |\n";
    const auto put = [](const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
    };
    put("src/high/shared.h", "");
    put("src/high/top.cpp", "#include \"low/base.h\"\n#include \"shared.h\"\n");
    put("src/low/base.h", "");
    put("src/low/secret/key.h", "");
    put("src/low/ok.cpp", "#include \"high/shared.h\"\n");
    put("src/low/up.cpp", "// a comment\n#include \"high/shared.h\"\n");
    put("src/low/hidden.cpp", "#include \"low/secret/key.h\"\n");
    put("src/low/gone.cpp", "#include \"low/missing.h\"\n");
    put("src/other/stray.cpp", "#include \"low/base.h\"\n");
    put("src/twice/both.cpp", "#include \"twice/both.h\"\n");
    put("src/twice/both.h", "");
    put("tools/twice/both.h", "");
    put("tests/ui/walk_test.cpp", "#include \"ui/helper.h\"\n#include \"support/one.h\"\n");
    put("tests/ui/helper.h", "");
    put("src/ui/helper.h", "");
    put("tests/support/one.h", "");
    const std::string want =
        "src/low/gone.cpp:1: includes \"low/missing.h\": names no file beside it, in src/ or in tools/\n"
        "src/low/hidden.cpp:1: includes \"low/secret/key.h\" (src/low/secret/key.h): src/low/ never includes it\n"
        "src/low/up.cpp:2: includes \"high/shared.h\" (src/high/shared.h): src/low/ may include only the folders "
        "of its row\n"
        "src/other/stray.cpp:1: includes \"low/base.h\" (src/low/base.h): no row of the table holds "
        "src/other/stray.cpp\n"
        "src/twice/both.cpp:1: includes \"twice/both.h\": names both src/twice/both.h and tools/twice/both.h\n"
        "tests/ui/walk_test.cpp:1: includes \"ui/helper.h\": names both src/ui/helper.h and tests/ui/helper.h\n";
    EXPECT_EQ(joined(broken_includes(dir.path())), want);
}

}  // namespace
