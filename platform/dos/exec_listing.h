#pragma once
// The listing of COMMAND.COM's DIR on drive Z:, one line a file in the form of MS-DOS 1.

#include <cstddef>
#include <string_view>

#include "platform/dos/fcb.h"

namespace dos {

constexpr size_t listing_line_size = 128;

// CR LF, name, blank, extension, TAB blank, size, TAB blank, date, TAB, time.
size_t listing_line(const Fcb& file, char (&line)[listing_line_size]);

// Lists the files that specification (a drive and a name with wildcards, as MS-DOS's file
// name parser reads it) matches on the console; "File not found" when there is none.
void list_directory(std::string_view specification);

}  // namespace dos
