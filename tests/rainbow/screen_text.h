#pragma once
// Feeding a VT100 screen, with numbered lines among other bytes, and reading it back as text,
// for the tests.

#include <string>

#include "platform/rainbow/vt_parser.h"
#include "platform/rainbow/vt_screen.h"

namespace rainbow {

inline void feed(VtParser& parser, VtScreen& screen, const std::string& bytes) {
    for (unsigned char c : bytes) {
        if (auto event = parser.feed(c)) {
            screen.apply(*event);
        }
    }
}

// "line 1" to "line count", each followed by end.
inline std::string numbered_lines(int count, const char* end = "\r\n") {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "line " + std::to_string(i) + end;
    }
    return text;
}

// The characters of a row with trailing blanks removed.
inline std::string row_text(const VtScreen& screen, int row) {
    std::string text;
    for (int column = 0; column < screen.columns(); ++column) {
        text.push_back(static_cast<char>(screen.cell(row, column).character));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace rainbow
