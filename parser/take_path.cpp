#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/process_state.h"
#include "parser/take_stack.h"

namespace tarnel {

namespace {

// A candidate that would not fit the name buffer counts as not found: cutting it could name a
// different file from the one asked for.
bool exists_as(std::string_view directory, const char* name, char (&found)[path_name_size]) {
    const size_t name_length = std::strlen(name);
    const bool needs_separator =
        directory.empty() || (directory.back() != '\\' && directory.back() != '/');
    const size_t length = directory.size() + (needs_separator ? 1 : 0) + name_length;
    if (length >= path_name_size) {
        return false;
    }
    char* out = found;
    out = std::copy(directory.begin(), directory.end(), out);
    if (needs_separator) {
        *out++ = '\\';
    }
    out = std::copy(name, name + name_length, out);
    *out = '\0';
    return dos::get_attributes(found).ok();  // 43h
}

bool exists_as_given(const char* name, char (&found)[path_name_size]) {
    if (std::strlen(name) >= path_name_size || !dos::get_attributes(name).ok()) {  // 43h
        return false;
    }
    std::strcpy(found, name);
    return true;
}

// Without a PATH the one directory tried is the current directory of the default drive.
bool exists_in_current_directory(const char* name, char (&found)[path_name_size]) {
    char directory[1 + 64 + 1] = "\\";
    if (!dos::get_current_directory(0, directory + 1).ok()) {  // 47h
        directory[1] = '\0';
    }
    return exists_as(directory, name, found);
}

}  // namespace

bool find_on_path(const char* name, char (&found)[path_name_size]) {
    if (exists_as_given(name, found)) {
        return true;
    }
    std::string_view path = process.path_value;
    if (path.empty()) {
        return exists_in_current_directory(name, found);
    }
    // Elements between ";" in order; an empty one stands for the root. A ";" at the very end
    // ends the list rather than adding an empty element.
    while (!path.empty()) {
        size_t end = path.find(';');
        std::string_view directory = path.substr(0, end);
        if (exists_as(directory, name, found)) {
            return true;
        }
        if (end == std::string_view::npos) {
            break;
        }
        path.remove_prefix(end + 1);
    }
    return false;
}

}  // namespace tarnel
