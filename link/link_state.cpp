/*
 * Defines the link's run flag and contact-input mode, both starting at zero.
 */
#include "link/link_state.h"

std::atomic<std::uint8_t> _swon{0};

short kr_in = 0;
