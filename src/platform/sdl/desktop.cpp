// Kept apart: the X11 headers define names (None, Bool, ...) that clash
// with ordinary code.
#include "platform/sdl/desktop.h"

#include <SDL_syswm.h>

namespace pc::sdl {

int desktop_fd(SDL_Window* win) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(win, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
        return ConnectionNumber(info.info.x11.display);
#else
    (void)win;
#endif
    return -1;
}

}  // namespace pc::sdl
