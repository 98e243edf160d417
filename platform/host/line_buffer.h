#pragma once
// The two buffers of a host line: what one read(2) took in of whatever was waiting and the
// program has not read yet, and what the program wrote and the line has not sent yet (a frame
// written one character at a time leaves in one write(2)). The program reads and writes one
// character a call: while there is input, or room, that is the whole work of a call, here.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace host {

class LineBuffer {
  public:
    static constexpr size_t input_size = 4096;
    static constexpr size_t output_size = 4096;

    bool has_input() const { return take_ < end_; }
    // Up to count of the bytes taken in.
    size_t take(uint8_t* buffer, size_t count) {
        if (count == 1 && take_ < end_) {
            *buffer = input_[take_++];
            return 1;
        }
        const size_t n = std::min(count, end_ - take_);
        std::memcpy(buffer, input_ + take_, n);
        take_ += n;
        return n;
    }
    // Where a read puts what it takes in, and how much it took.
    uint8_t* input_space() { return input_; }
    void taken_in(size_t count) {
        take_ = 0;
        end_ = count;
    }

    bool holding() const { return held_ > 0; }
    bool has_room(size_t count) const { return held_ + count <= output_size; }
    // count bytes behind what is held; has_room(count) must hold.
    void hold(const uint8_t* data, size_t count) {
        if (count == 1) {
            output_[held_++] = *data;
            return;
        }
        std::memcpy(output_ + held_, data, count);
        held_ += count;
    }
    const uint8_t* held() const { return output_; }
    size_t held_count() const { return held_; }
    void sent() { held_ = 0; }

  private:
    uint8_t input_[input_size];
    size_t take_ = 0;
    size_t end_ = 0;
    uint8_t output_[output_size];
    size_t held_ = 0;
};

}  // namespace host
