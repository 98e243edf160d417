#pragma once
// The host names of the files created aside (create_file_aside): ".NAME.EXT.part", then
// ".NAME.EXT.1.part" ... beside where NAME.EXT would be. A drive's listing never shows them,
// short names (short_names.h) notwithstanding.

#include <string>

#include "platform/dos/dos_names.h"

namespace dos {

// The try'th name for form (0 first).
std::string aside_name(const char form[directory_form_length], int attempt);
bool is_aside_name(const std::string& host_name);

}  // namespace dos
