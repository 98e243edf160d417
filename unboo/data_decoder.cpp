#include "unboo/data_decoder.h"

#include <cstring>

namespace unboo {

namespace {

constexpr unsigned char run_mark = '~';
constexpr std::size_t group_bytes = 3;
// The characters of a group held when its line ends too early to take a fourth.
constexpr std::size_t cut_group_chars = 3;

// A character stands for its code minus 48: "0" is 0, "o" is 63, "~" is 78. Characters
// outside "0".."o" keep their out-of-range value; see `put_group` for what that gives.
int value_of(unsigned char c) {
    return static_cast<int>(c) - 48;
}

}  // namespace

void DataDecoder::feed(std::string_view chunk) {
    for (const char c : chunk) {
        take(static_cast<unsigned char>(c));
    }
    flush();
}

void DataDecoder::finish() {
    // A carriage return just before the end of the file is taken as a cut line end.
    pending_cr_ = false;
    end_line();
    flush();
}

void DataDecoder::take(unsigned char c) {
    if (pending_cr_) {
        pending_cr_ = false;
        if (c == '\n') {
            end_line();
            return;
        }
        take_content('\r');
    }
    if (c == '\n') {
        end_line();
    } else if (c == '\r') {
        pending_cr_ = true;
    } else {
        take_content(c);
    }
}

void DataDecoder::take_content(unsigned char c) {
    switch (state_) {
        case State::item_start:
            start_item(c);
            break;
        case State::run_count:
            take_run_count(c);
            break;
        case State::group:
            take_group_char(c);
            break;
    }
}

// Group characters have values 0 to 63, so the first character alone tells a run from a
// group.
void DataDecoder::start_item(unsigned char c) {
    if (c == run_mark) {
        state_ = State::run_count;
        return;
    }
    group_[0] = value_of(c);
    group_held_ = 1;
    state_ = State::group;
}

void DataDecoder::take_run_count(unsigned char c) {
    const int count = value_of(c);
    flush();
    events_.null_run(count);
    if (count > 0) {
        const auto zeros = static_cast<std::size_t>(count);
        reserve(zeros);
        std::memset(out_.data() + out_length_, 0, zeros);
        out_length_ += zeros;
    }
    state_ = State::item_start;
}

void DataDecoder::take_group_char(unsigned char c) {
    group_[group_held_++] = value_of(c);
    if (group_held_ < group_chars) {
        return;
    }
    // The 24 bits of W, X, Y and Z cut into three bytes, written as the format's formula
    // (4W + X/16, 16X + Y/4, 64Y + Z, each mod 256) so that a character outside "0".."o"
    // gives a fixed result too; the conversion to a byte is the mod 256.
    const auto [w, x, y, z] = group_;
    reserve(group_bytes);
    out_[out_length_++] = static_cast<std::uint8_t>(4 * w + x / 16);
    out_[out_length_++] = static_cast<std::uint8_t>(16 * x + y / 4);
    out_[out_length_++] = static_cast<std::uint8_t>(64 * y + z);
    group_held_ = 0;
    state_ = State::item_start;
}

void DataDecoder::end_line() {
    // A group cut to three characters is malformed. Its characters are dropped: they give
    // no bytes, and nothing of the next line completes the group. The line is reported so
    // that the user learns the output lacks them. One or two characters left at a line's
    // end are ignored silently, as the format allows.
    if (state_ == State::group && group_held_ == cut_group_chars) {
        flush();
        events_.cut_group(line_);
    }
    state_ = State::item_start;
    group_held_ = 0;
    ++line_;
}

void DataDecoder::reserve(std::size_t count) {
    if (out_length_ + count > out_.size()) {
        flush();
    }
}

void DataDecoder::flush() {
    if (out_length_ == 0) {
        return;
    }
    events_.decoded({out_.data(), out_length_});
    out_length_ = 0;
}

}  // namespace unboo
