// The command menu at the top right of the map screen.
#pragma once

namespace navik {

void menu_display(int Sector);

// Where a mouse click chooses a command, edges included. key is the
// command's lower-case letter. MOVE has no rectangle: it is the right button.
struct ClickRect {
    char key;
    int left, top, right, bottom;
};

// The rectangle of the command with this letter; all zero for none.
const ClickRect& click_rect(char key);

// The letter of the first command, in dispatch order, whose rectangle holds
// (x, y); 0 when none does.
char menu_command_at(int x, int y);

}  // namespace navik
