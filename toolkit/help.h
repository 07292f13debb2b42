// The whole-screen save file: four bit planes of 38400 bytes each.
#pragma once

void savescr(const char* path);
void loadscr(const char* path);
