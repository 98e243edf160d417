#pragma once
// Names of the cases of parameterised tests, made from their descriptions.

#include <cctype>
#include <string>
#include <string_view>

namespace tarnel::test {

// The description with every character that is neither a letter nor a digit made '_', as
// GoogleTest wants a test name.
inline std::string case_name(std::string_view description) {
    std::string name(description);
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

}  // namespace tarnel::test
