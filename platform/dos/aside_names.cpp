/*
 * Builds and recognises the hidden host names of files created aside. Recognition undoes the
 * building: it takes off the leading dot and the suffix, then asks whether the middle, with or
 * without a trailing attempt number, is an 8.3 name.
 */
#include "platform/dos/aside_names.h"

namespace dos {

namespace {

constexpr char aside_suffix[] = ".part";
constexpr size_t aside_suffix_length = sizeof aside_suffix - 1;

// "NAME.EXT.1" without its ".1".
std::string without_attempt(const std::string& text) {
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos || dot + 1 == text.size() ||
        text.find_first_not_of("0123456789", dot + 1) != std::string::npos) {
        return text;
    }
    return text.substr(0, dot);
}

}  // namespace

std::string aside_name(const char form[directory_form_length], int attempt) {
    return "." + text_of_directory_form(form) +
           (attempt == 0 ? "" : "." + std::to_string(attempt)) + aside_suffix;
}

bool is_aside_name(const std::string& host_name) {
    if (host_name.size() < 1 + aside_suffix_length || host_name[0] != '.' ||
        host_name.compare(host_name.size() - aside_suffix_length, aside_suffix_length,
                          aside_suffix) != 0) {
        return false;
    }
    const std::string middle = host_name.substr(1, host_name.size() - 1 - aside_suffix_length);
    char form[directory_form_length];
    // A middle of "NAME.EXT.1" has two dots and fails the first test, so it is tried again as
    // "NAME.EXT"; "NAME.1" passes at once.
    return directory_form_of_host_name(middle, form) ||
           directory_form_of_host_name(without_attempt(middle), form);
}

}  // namespace dos
