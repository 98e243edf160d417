#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace unboo {

// What the decoder finds, in the order it finds it.
class DecodeEvents {
  public:
    virtual ~DecodeEvents() = default;

    // Bytes of the decoded file, in order.
    virtual void decoded(std::span<const std::uint8_t> bytes) = 0;

    // A run item with this count was read; the `count` zero bytes it stands for (none when
    // `count` is 0 or less) come next in the decoded bytes.
    virtual void null_run(int count) = 0;

    // Line `line` of the boot file (line 1 is the name) ended in a group cut to three
    // characters, which give no bytes.
    virtual void cut_group(std::uint64_t line) = 0;
};

// Decodes the data lines of a boot file (line 2 on) from chunks split anywhere. It holds
// at most one unfinished item and a fixed output buffer, whatever the length of a line.
class DataDecoder {
  public:
    explicit DataDecoder(DecodeEvents& events) : events_(events) {}

    // Every byte decoded from `chunk` has been handed to the events when this returns.
    void feed(std::string_view chunk);

    // The boot file ended: ends a last line that has no line end.
    void finish();

  private:
    enum class State { item_start, run_count, group };

    const unsigned char* take_whole_items(const unsigned char* at, const unsigned char* end);
    void take(unsigned char c);
    void take_content(unsigned char c);
    void start_item(unsigned char c);
    void take_run_count(unsigned char c);
    void take_group_char(unsigned char c);
    void put_run(int count);
    void put_group(int w, int x, int y, int z);
    void end_line();
    void reserve(std::size_t count);
    void flush();

    static constexpr std::size_t output_buffer_size = 8192;
    static constexpr std::size_t group_chars = 4;

    DecodeEvents& events_;
    State state_ = State::item_start;
    std::array<int, group_chars> group_{};
    std::size_t group_held_ = 0;
    // A carriage return seen last: line content unless a line feed follows.
    bool pending_cr_ = false;
    std::uint64_t line_ = 2;
    std::array<std::uint8_t, output_buffer_size> out_{};
    std::size_t out_length_ = 0;
};

}  // namespace unboo
