#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace unboo {

// A first line longer than this means a boot file of another version.
inline constexpr std::size_t max_name_chars = 20;

// Reads line 1 of a boot file, the name of the file to create, from chunks of any size.
// It keeps at most `max_name_chars` characters, so a huge first line costs no memory.
class NameLine {
  public:
    // Takes bytes from the start of the boot file and returns how many of them belong to
    // line 1: all of `chunk` until the line feed that ends the line, which is counted.
    std::size_t feed(std::string_view chunk);

    // The boot file ended: a first line without a line end is complete as it stands.
    void finish();

    bool complete() const { return complete_; }
    bool too_long() const { return length_ > max_name_chars; }

    // The name read; of a line that is too long, only its first `max_name_chars` characters.
    std::string_view name() const { return {text_.data(), too_long() ? max_name_chars : length_}; }

  private:
    void append(char c);

    std::array<char, max_name_chars> text_{};
    // Stops counting at one past the limit: that is enough to know the line is too long.
    std::size_t length_ = 0;
    // A carriage return seen last: part of the name unless a line feed follows.
    bool pending_cr_ = false;
    bool complete_ = false;
};

}  // namespace unboo
