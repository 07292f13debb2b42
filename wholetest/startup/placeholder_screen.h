// A mode screen not yet built: its title on a blank screen until Esc.
#pragma once

void placeholder_screen(const char* title_utf8);
