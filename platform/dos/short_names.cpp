/*
 * Makes unique short names by trying numbered candidates against a set of names in use. The
 * directory's own legal names must go in through hold before the first assign, or a candidate
 * could repeat one of them. Each assigned name joins the same set, so the order of the calls
 * decides the numbers.
 */
#include "platform/dos/short_names.h"

#include <cstring>

namespace dos {

namespace {

constexpr size_t basis_length = 6;
constexpr unsigned last_number = 999999;

// The legal characters of text, upper case, at most limit of them.
std::string legal_part(const std::string& text, size_t limit) {
    std::string part;
    for (const char c : text) {
        if (part.size() == limit) {
            break;
        }
        if (legal_name_character(static_cast<unsigned char>(c))) {
            part += upper_case(c);
        }
    }
    return part;
}

// Leading dots are skipped before the last dot is sought: ".profile" gives the name "profile" and
// no extension, "a.tar.gz" gives "a.tar" and "gz".
void split(const std::string& host_name, std::string& name, std::string& extension) {
    const size_t start = host_name.find_first_not_of('.');
    const std::string stem = start == std::string::npos ? std::string() : host_name.substr(start);
    const size_t dot = stem.rfind('.');
    if (dot == std::string::npos) {
        name = stem;
        extension.clear();
        return;
    }
    name = stem.substr(0, dot);
    extension = stem.substr(dot + 1);
}

// Both parts must already fit their fields, since nothing is cut here; unused places stay blank.
void fill(const std::string& name, const std::string& extension, char form[directory_form_length]) {
    std::memset(form, ' ', directory_form_length);
    std::memcpy(form, name.data(), name.size());
    std::memcpy(form + name_length, extension.data(), extension.size());
}

}  // namespace

void ShortNames::hold(const char form[directory_form_length]) {
    held_.insert(std::string(form, directory_form_length));
}

bool ShortNames::assign(const std::string& host_name, char form[directory_form_length]) {
    std::string name;
    std::string extension;
    split(host_name, name, extension);
    const std::string basis = legal_part(name, basis_length);
    extension = legal_part(extension, extension_length);
    for (unsigned number = 1; number <= last_number; ++number) {
        const std::string tail = "~" + std::to_string(number);
        // A longer number shortens the basis: LONGFI~1 to LONGFI~9, then LONGF~10.
        fill(basis.substr(0, name_length - tail.size()) + tail, extension, form);
        // insert reports whether the form was new, so testing and reserving are one step.
        if (held_.insert(std::string(form, directory_form_length)).second) {
            return true;
        }
    }
    return false;
}

}  // namespace dos
