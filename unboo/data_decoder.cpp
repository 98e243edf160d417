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

constexpr std::array<std::uint8_t, 256> is_line_end = [] {
    std::array<std::uint8_t, 256> table{};
    table['\r'] = 1;
    table['\n'] = 1;
    return table;
}();

}  // namespace

void DataDecoder::feed(std::string_view chunk) {
    const auto* at = reinterpret_cast<const unsigned char*>(chunk.data());
    const unsigned char* const end = at + chunk.size();
    while (at != end) {
        if (state_ == State::item_start && !pending_cr_) {
            at = take_whole_items(at, end);
            if (at == end) {
                break;
            }
        }
        take(*at++);
    }
    flush();
}

// Between items, whole items and line ends are taken straight from the chunk while the four
// characters ahead show what comes; the rest (an item cut by a line end or by the chunk's
// end, a carriage return that is content) goes character by character through `take`.
const unsigned char* DataDecoder::take_whole_items(const unsigned char* at,
                                                   const unsigned char* end) {
    while (end - at >= static_cast<std::ptrdiff_t>(group_chars)) {
        const unsigned char first = at[0];
        if ((is_line_end[first] | is_line_end[at[1]] | is_line_end[at[2]] | is_line_end[at[3]]) ==
            0) {
            if (first == run_mark) {
                put_run(value_of(at[1]));
                at += 2;
            } else {
                put_group(value_of(first), value_of(at[1]), value_of(at[2]), value_of(at[3]));
                at += group_chars;
            }
        } else if (first == '\n') {
            end_line();
            at += 1;
        } else if (first == '\r' && at[1] == '\n') {
            end_line();
            at += 2;
        } else if (first == run_mark && is_line_end[at[1]] == 0) {
            put_run(value_of(at[1]));
            at += 2;
        } else {
            return at;
        }
    }
    return at;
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
    put_run(value_of(c));
    state_ = State::item_start;
}

void DataDecoder::put_run(int count) {
    flush();
    events_.null_run(count);
    if (count > 0) {
        const auto zeros = static_cast<std::size_t>(count);
        reserve(zeros);
        std::memset(out_.data() + out_length_, 0, zeros);
        out_length_ += zeros;
    }
}

void DataDecoder::take_group_char(unsigned char c) {
    group_[group_held_++] = value_of(c);
    if (group_held_ < group_chars) {
        return;
    }
    const auto [w, x, y, z] = group_;
    put_group(w, x, y, z);
    group_held_ = 0;
    state_ = State::item_start;
}

// The 24 bits of W, X, Y and Z cut into three bytes, written as the format's formula
// (4W + X/16, 16X + Y/4, 64Y + Z, each mod 256) so that a character outside "0".."o" gives
// a fixed result too; the conversion to a byte is the mod 256.
void DataDecoder::put_group(int w, int x, int y, int z) {
    reserve(group_bytes);
    std::uint8_t* const out = out_.data() + out_length_;
    out[0] = static_cast<std::uint8_t>(4 * w + x / 16);
    out[1] = static_cast<std::uint8_t>(16 * x + y / 4);
    out[2] = static_cast<std::uint8_t>(64 * y + z);
    out_length_ += group_bytes;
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
