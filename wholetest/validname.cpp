// The check of the automatic test's report name field.
#include <cstring>
#include <string>

#include "viewer/gconsole.h"
#include "wholetest/autozhz.h"

int validname(char* name) {
    const std::string s = name;
    // Split as a DOS path: drive "X:", directory up to the last separator,
    // then the file name and its extension.
    const bool drive = s.size() >= 2 && s[1] == ':';
    const bool directory = s.find_first_of("\\/") != std::string::npos || s == "." || s == "..";
    const bool wildcard = s.find_first_of("*?") != std::string::npos;
    if (s.empty() || drive || directory || wildcard) {
        ring_bell();
        name[0] = '\0';
        return 0;
    }
    // File name and extension put back together are the name itself.
    if (s.size() > 12) {
        ring_bell();
        return 0;
    }
    std::memcpy(name, s.c_str(), s.size() + 1);
    return 1;
}
