#pragma once
// MS-DOS 8.3 file names: the 11-character directory form (name and extension, each padded
// with blanks), legal characters, case, wildcards.

#include <cstddef>
#include <string>

namespace dos {

constexpr size_t name_length = 8;
constexpr size_t extension_length = 3;
constexpr size_t directory_form_length = name_length + extension_length;

// A character MS-DOS allows in a file name (the letters of either case count).
bool legal_name_character(unsigned char c);
char upper_case(char c);
bool equal_ignoring_case(const char* a, const char* b, size_t length);

// The directory form of a host name; false when the host name is no legal 8.3 name (one dot
// at most, 1 to 8 characters before it, 0 to 3 after it, legal characters only) or names a
// device. Such files go by short names (short_names.h).
bool directory_form_of_host_name(const std::string& host_name, char form[directory_form_length]);
// The directory form of one component of a path a program gave: upper case, the name part cut
// to 8 and the extension to 3 characters as MS-DOS cuts them; false when it holds a character
// that is not allowed (wildcards included) or has an empty name part.
bool directory_form_of_component(const std::string& component, char form[directory_form_length]);
// The directory form of an FCB's name and extension, in upper case; false when a part holds a
// character that is not allowed (blanks only at the end of a part) or the name part is empty.
bool directory_form_of_fcb_name(const char* name11, char form[directory_form_length]);
// "NAME.EXT", or "NAME" without an extension.
std::string text_of_directory_form(const char form[directory_form_length]);
// "?" in the pattern matches any character.
bool matches_pattern(const char pattern[directory_form_length],
                     const char form[directory_form_length]);
bool has_wildcard(const char form[directory_form_length]);

}  // namespace dos
