// The whole-screen save file: four bit planes of 38400 bytes each.
#pragma once
#include <cstdint>
#include <vector>

void savescr(const char* path);
void loadscr(const char* path);

// The screen saved around the help window: a copy in memory and the save
// file. restore() loads the file when it still holds exactly this screen,
// and otherwise (it could not be written, was removed, cut short or
// replaced meanwhile) puts the copy back, so the screen always comes back
// as it was.
class screen_save {
public:
    explicit screen_save(const char* path);
    void restore() const;

private:
    const char* path_;
    std::vector<std::uint8_t> planes_;  // planes 0..3, as the file holds them
};
