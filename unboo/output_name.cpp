#include "unboo/output_name.h"

namespace unboo {

NameCheck check_output_name(std::string_view name) {
    if (name.empty()) {
        return NameCheck::empty;
    }
    const bool has_separator = name.find_first_of(std::string_view("/\\\0", 3)) != name.npos;
    if (has_separator || name.find("..") != name.npos) {
        return NameCheck::not_plain;
    }
    return NameCheck::plain;
}

}  // namespace unboo
