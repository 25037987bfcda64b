// The program's mouse module over the interrupt 0x33 driver.
#pragma once

namespace navik {

extern int mouse_initialized;
extern int mouse_grph_x, mouse_grph_y;
extern int mouse_text_x, mouse_text_y;

void mouse(int* m1, int* m2, int* m3, int* m4);
int check_mouse_driver(int need_mouse);
int init_mouse(int need_mouse, int gd, int gm);
int low_res_mode(int gd, int gm);
int mouse_reset();
void move_mouse(int x, int y);
void mouse_on(int restoreflag);
void mouse_off(int tempflag);
void mouse_grph_posn(int* x, int* y);
int button_state();
int mouse_in_box(int graphflag, int left, int top, int right, int bottom);
void set_mouse_posn(int* x, int* y);

// Module state, exposed for tests.
int mouse_prev_cursor_state();
int mouse_low_resolution();
void mouse_module_reset();

}  // namespace navik
