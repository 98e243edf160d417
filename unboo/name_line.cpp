#include "unboo/name_line.h"

namespace unboo {

std::size_t NameLine::feed(std::string_view chunk) {
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        if (complete_) {
            return i;
        }
        const char c = chunk[i];
        if (c == '\n') {
            pending_cr_ = false;
            complete_ = true;
            return i + 1;
        }
        if (pending_cr_) {
            append('\r');
            pending_cr_ = false;
        }
        if (c == '\r') {
            pending_cr_ = true;
        } else {
            append(c);
        }
    }
    return chunk.size();
}

void NameLine::finish() {
    // A carriage return just before the end of the file is taken as a cut line end.
    pending_cr_ = false;
    complete_ = true;
}

void NameLine::append(char c) {
    if (length_ < max_name_chars) {
        text_[length_] = c;
    }
    if (length_ <= max_name_chars) {
        ++length_;
    }
}

}  // namespace unboo
