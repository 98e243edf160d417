/*
 * Converts host names, path components and FCB names to the blank-padded directory form and back
 * to text, and compares such forms. The converters differ in how they split and cut their input,
 * then share fill_form for the length and character checks and the upper case. After a false
 * result the form may be untouched or half filled, so its content means nothing.
 */
#include "platform/dos/dos_names.h"

#include <cstring>

#include "platform/dos/devices.h"

namespace dos {

namespace {

constexpr char name_punctuation[] = "$&#!%'()-@^_`{}~";

// Splits at the only dot. "A.B.C" and "A." are refused; ".B" gives an empty name, which fill_form
// then rejects.
bool split(const std::string& text, std::string& name, std::string& extension) {
    size_t dot = text.find('.');
    if (dot == std::string::npos) {
        name = text;
        extension.clear();
        return true;
    }
    if (text.find('.', dot + 1) != std::string::npos || dot + 1 == text.size()) {
        return false;
    }
    name = text.substr(0, dot);
    extension = text.substr(dot + 1);
    return true;
}

bool fill_form(const std::string& name, const std::string& extension,
               char form[directory_form_length]) {
    if (name.empty() || name.size() > name_length || extension.size() > extension_length) {
        return false;
    }
    // Blanks go in first because the loops write only the characters present: "a.c" becomes "A", 7
    // blanks, "C", 2 blanks.
    std::memset(form, ' ', directory_form_length);
    for (size_t i = 0; i < name.size(); ++i) {
        if (!legal_name_character(static_cast<unsigned char>(name[i]))) {
            return false;
        }
        form[i] = upper_case(name[i]);
    }
    for (size_t i = 0; i < extension.size(); ++i) {
        if (!legal_name_character(static_cast<unsigned char>(extension[i]))) {
            return false;
        }
        form[name_length + i] = upper_case(extension[i]);
    }
    return true;
}

}  // namespace

// Characters from 80h up are left out on purpose: host names with them are other encodings'
// text, which an 8.3 name cannot carry faithfully.
bool legal_name_character(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        return true;
    }
    // strchr also finds the terminating NUL, so '\0' has to be ruled out first.
    return c != '\0' && std::strchr(name_punctuation, c) != nullptr;
}

char upper_case(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equal_ignoring_case(const char* a, const char* b, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        if (upper_case(a[i]) != upper_case(b[i])) {
            return false;
        }
    }
    return true;
}

bool directory_form_of_host_name(const std::string& host_name, char form[directory_form_length]) {
    std::string name, extension;
    // The device check comes last because it reads the form that fill_form has just filled. It
    // refuses "con.txt" as well as "con".
    return split(host_name, name, extension) && fill_form(name, extension, form) &&
           device_of_directory_form(form) == no_device;
}

bool directory_form_of_component(const std::string& component, char form[directory_form_length]) {
    std::string name, extension;
    size_t dot = component.find('.');
    if (dot == std::string::npos) {
        name = component;
    } else {
        name = component.substr(0, dot);
        // A trailing dot is accepted here, unlike in split: "NAME." simply has an empty extension.
        extension = component.substr(dot + 1);
        if (extension.find('.') != std::string::npos) {
            return false;
        }
    }
    // The cut comes before the check, so "LONGFILENAME.TEXT" becomes LONGFILE.TEX, and an illegal
    // character in the part cut off goes unnoticed.
    return fill_form(name.substr(0, name_length), extension.substr(0, extension_length), form);
}

bool directory_form_of_fcb_name(const char* name11, char form[directory_form_length]) {
    std::string text(name11, directory_form_length);
    std::string name = text.substr(0, name_length);
    std::string extension = text.substr(name_length);
    // For an all-blank part find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // part is erased. Blanks inside a part remain and make fill_form refuse it.
    name.erase(name.find_last_not_of(' ') + 1);
    extension.erase(extension.find_last_not_of(' ') + 1);
    return fill_form(name, extension, form);
}

std::string text_of_directory_form(const char form[directory_form_length]) {
    std::string text(form, name_length);
    text.erase(text.find_last_not_of(' ') + 1);
    std::string extension(form + name_length, extension_length);
    extension.erase(extension.find_last_not_of(' ') + 1);
    if (!extension.empty()) {
        text += '.' + extension;
    }
    return text;
}

bool matches_pattern(const char pattern[directory_form_length],
                     const char form[directory_form_length]) {
    for (size_t i = 0; i < directory_form_length; ++i) {
        if (pattern[i] != '?' && upper_case(pattern[i]) != form[i]) {
            return false;
        }
    }
    return true;
}

bool has_wildcard(const char form[directory_form_length]) {
    return std::memchr(form, '?', directory_form_length) != nullptr;
}

}  // namespace dos
