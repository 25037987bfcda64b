// navik's page entry. The page has mounted the kept folder and made it the
// current one before this runs; a folder without a game gets the demo game.
#include <dirent.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "builtins/builtins.h"
#include "data/startup.h"
#include "demogen/universe.h"
#include "platform/command.h"
#include "platform/settings.h"
#include "platform/timer.h"
#include "platform/web/page_run.h"

void page_merge_task();  // page_merge.cpp

namespace {

bool has_game() {
    DIR* d = opendir(".");
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        const size_t n = std::strlen(e->d_name);
        if (n > 4 && strcasecmp(e->d_name + n - 4, ".not") == 0) found = true;
    }
    closedir(d);
    return found;
}

}  // namespace

int main() {
    // The player's own folder (NAVIK_PAGE_LIVE) gets none: it is theirs.
    const char* live = std::getenv("NAVIK_PAGE_LIVE");
    if (!(live && *live) && !has_game()) {
        // The demo game of scripts/demo: demogen --name demo --seed 1.
        demogen::Options o;
        demogen::write_game(demogen::generate(o), o.name);
    }
    // The page shows the screen at 4:3 only, so NAVIK_ASPECT has no say here;
    // F12 takes the page's shape unless NAVIK_SHOT_ASPECT names another.
    setenv("NAVIK_ASPECT", "4:3", 1);
    pc::settings_load_from_env();
    // A test page fixes the clock, as navik-script's --time does.
    if (const char* t = std::getenv("NAVIK_PAGE_CLOCK"); t && *t)
        pc::set_frozen_time(static_cast<time_t>(std::strtoll(t, nullptr, 10)));
    pc::set_builtin_programs(builtins::kPrograms, builtins::kProgramCount);
    pc::web::set_turn_task(page_merge_task);
    return pc::web::run_in_page(navik::main);
}
