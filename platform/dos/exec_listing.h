#pragma once
// The listing of COMMAND.COM's DIR on drive Z:, one line a file in the form of MS-DOS 1.

#include <cstddef>
#include <string_view>

namespace dos {

// Lists the files that specification (a drive and a name with wildcards, as MS-DOS's file
// name parser reads it) matches on the console; "File not found" when there is none.
void list_directory(std::string_view specification);

}  // namespace dos
