// The default 8x8 bitmap font: 256 characters in code page 437 order, 8 rows
// each, most significant bit the leftmost pixel. The table is generated at
// build time from a console font of the system (tools/fontbuild).
#pragma once

namespace graphics {
extern const unsigned char font8x8[256][8];
}
