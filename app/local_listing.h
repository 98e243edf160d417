#pragma once
// One line of the directory listing made without the DOS command interpreter (DOS 1).

#include <cstddef>

#include "platform/dos/fcb.h"

namespace tarnel {

constexpr size_t listing_line_size = 128;

// CR LF, name, blank, extension, TAB blank, size, TAB blank, date, TAB, time: from an opened
// file control block. Returns the length written into line.
size_t format_listing_line(const dos::Fcb& fcb, char (&line)[listing_line_size]);

}  // namespace tarnel
