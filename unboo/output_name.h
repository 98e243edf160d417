#pragma once

#include <string>
#include <string_view>

namespace unboo {

enum class NameCheck {
    plain,      // a name in the current directory: may be created
    empty,      // the boot file names no file
    not_plain,  // would reach outside the current directory, or is cut short by a NUL
};

// The output name comes from the boot file, so it is trusted only as a plain name: no
// '/' or '\\', no "..", and no NUL, at which the system would end the name early.
NameCheck check_output_name(std::string_view name);

// The name as it is shown, so that no name can work the user's terminal: a control character
// as "^" and its letter, one of 80h to 9Fh as "M-" and that.
std::string shown_name(std::string_view name);

}  // namespace unboo
