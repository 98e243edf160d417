#pragma once
// One line of a directory listing in the form of MS-DOS 1. COMMAND.COM's DIR on drive Z: and a
// program that lists files itself under DOS 1 (DIRECTORY) write the same line.

#include <cstddef>

#include "platform/dos/fcb.h"

namespace dos {

constexpr size_t listing_line_size = 128;

// CR LF, name, blank, extension, TAB blank, size, TAB blank, date, TAB, time: from an opened
// file control block. Returns the length written into line.
size_t listing_line(const Fcb& file, char (&line)[listing_line_size]);

}  // namespace dos
