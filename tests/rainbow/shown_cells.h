#pragma once
// A screen row as cells of character, rendition and character set, from the console's model
// or from what tmux shows, so that the two can be compared cell for cell.

#include <string>
#include <vector>

#include "platform/rainbow/vt_screen.h"

namespace rainbow {

struct ShownCell {
    char character = ' ';
    bool line_drawing = false;
    uint8_t attribute = attribute_normal;

    bool operator==(const ShownCell&) const = default;
};

// A line-drawing cell is its selecting letter with the set marked; its blank is a blank.
inline ShownCell shown_cell(char c, bool line_drawing, uint8_t attribute) {
    const bool drawn = line_drawing && c >= 0x60 && c <= 0x7E;
    return {c == '_' && line_drawing ? ' ' : c, drawn, attribute};
}

inline std::vector<ShownCell> model_row(const VtScreen& screen, int row, int columns) {
    std::vector<ShownCell> cells;
    for (int column = 0; column < columns; ++column) {
        const Cell cell = screen.cell(row, column);
        const uint8_t c = cell.character;
        if (c > 0 && c < 0x20) {
            cells.push_back(shown_cell(static_cast<char>(c + 0x5F), true, cell.attribute));
        } else {
            cells.push_back(shown_cell(c == 0 ? ' ' : static_cast<char>(c), false, cell.attribute));
        }
    }
    return cells;
}

inline void apply_sgr(const std::string& parameters, uint8_t& attribute) {
    size_t at = 0;
    do {
        const size_t end = parameters.find(';', at);
        const int code = std::atoi(parameters.substr(at, end - at).c_str());
        const uint8_t bits[] = {0, attribute_bold,   0, 0, attribute_underline, attribute_blink,
                                0, attribute_reverse};
        if (code == 0) {
            attribute = attribute_normal;
        } else if (code < 8) {
            attribute = static_cast<uint8_t>(attribute & ~bits[code]);
        } else if (code >= 22 && code <= 27) {
            attribute = static_cast<uint8_t>(attribute | bits[code - 20]);
        }
        at = end == std::string::npos ? end : end + 1;
    } while (at != std::string::npos);
}

// A row of tmux's capture-pane -e: SGR sequences, SO and SI around line-drawing cells.
inline std::vector<ShownCell> tmux_row(const std::string& styled, int columns) {
    std::vector<ShownCell> cells;
    uint8_t attribute = attribute_normal;
    bool line_drawing = false;
    for (size_t i = 0; i < styled.size(); ++i) {
        const char c = styled[i];
        if (c == '\x0e' || c == '\x0f') {
            line_drawing = c == '\x0e';
        } else if (c == '\x1b' && i + 1 < styled.size() && styled[i + 1] == '[') {
            const size_t end = styled.find('m', i);
            apply_sgr(styled.substr(i + 2, end - i - 2), attribute);
            i = end;
        } else {
            cells.push_back(shown_cell(c, line_drawing, attribute));
        }
    }
    cells.resize(static_cast<size_t>(columns));
    return cells;
}

inline std::string cells_text(const std::vector<ShownCell>& cells) {
    std::string text;
    for (const ShownCell& cell : cells) {
        text += cell.line_drawing ? '{' : cell.attribute == attribute_normal ? '.' : '*';
        text += cell.character;
    }
    return text;
}

}  // namespace rainbow
