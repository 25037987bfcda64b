// A small program of the emulated PC for the window test: shows the test
// drawing, then writes every mouse state and key code it sees to a log
// file, one line each, until the window is closed.
//
//   pc_probe LOG
//
// Log lines: "ready", "mouse X Y BUTTONS", "key 0xCODE", and at the end
// "exit STATUS cpu_ms N maxrss_kb N". Some keys do more: "s" and "h" show
// and hide the mouse pointer; after "w" the next key is taken by a blocking
// read; "c" runs a child program that copies one typed line to the screen,
// and logs "system STATUS".
#include <sys/resource.h>

#include <cstdint>
#include <cstdio>

#include "../support/probe_drawing.h"
#include "platform/command.h"
#include "platform/keyboard.h"
#include "platform/mousedrv.h"
#include "platform/sdl/sdl_run.h"
#include "platform/timer.h"

namespace {

FILE* log_file = nullptr;

void log_line(const char* fmt, int a = 0, int b = 0, int c = 0) {
    std::fprintf(log_file, fmt, a, b, c);
    std::fputc('\n', log_file);
    std::fflush(log_file);
}

int probe_main() {
    probe::draw_test_picture();
    pc::MouseRegs reset;
    reset.ax = 0;
    pc::int33(reset);  // the pointer stays hidden, so the picture is the drawing alone
    log_line("ready");
    int last_x = -1, last_y = -1, last_b = -1;
    for (;;) {
        pc::MouseRegs r;
        r.ax = 3;
        pc::int33(r);
        if (r.cx != last_x || r.dx != last_y || r.bx != last_b) {
            last_x = r.cx;
            last_y = r.dx;
            last_b = r.bx;
            log_line("mouse %d %d %d", last_x, last_y, last_b);
        }
        while (pc::bios_key_peek() != 0) {
            uint16_t code = pc::bios_key_read();
            log_line("key 0x%04X", code);
            if (code == 0x1177) {
                // w: wait for the next key in a blocking read.
                log_line("key 0x%04X", pc::bios_key_read());
            } else if (code == 0x1F73 || code == 0x2368) {
                // s and h: show and hide the mouse pointer.
                pc::MouseRegs r;
                r.ax = code == 0x1F73 ? 1 : 2;
                pc::int33(r);
            } else if (code == 0x2E63) {
                // c: a child program that echoes one typed line.
                log_line("system %d", pc::dos_system("head -n 1"));
            }
        }
        pc::delay(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: pc_probe LOG\n");
        return 2;
    }
    log_file = std::fopen(argv[1], "w");
    if (!log_file) return 2;
    int status = pc::sdl::run_in_window("pc_probe", probe_main);
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    long cpu_ms = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000L +
                  (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000L;
    std::fprintf(log_file, "exit %d cpu_ms %ld maxrss_kb %ld\n", status, cpu_ms, ru.ru_maxrss);
    std::fclose(log_file);
    return status;
}
