// What the window backend needs to know about the desktop beneath SDL.
#pragma once
#include <SDL_video.h>

namespace pc::sdl {

// The X11 connection's file descriptor, or -1 on other desktops.
int desktop_fd(SDL_Window* win);

}  // namespace pc::sdl
