#pragma once
// What the bytes of a line mean on the wire, for a line whose far end is not a plain 8-bit
// serial port. The line (FdLine) moves the bytes; its codec turns data into what goes on the
// wire and what arrives back into data, and may have messages of its own for the far end
// (answers, settings), which the line sends in order with the data.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class LineCodec {
  public:
    static constexpr size_t most_wire_bytes_per_byte = 2;

    virtual ~LineCodec() = default;
    // The data that count bytes from the wire carry, written over them; its length.
    virtual size_t decode(uint8_t* bytes, size_t count) = 0;
    // data as it goes on the wire, into wire (room for most_wire_bytes_per_byte * count); the
    // length of that.
    virtual size_t encode(const uint8_t* data, size_t count, uint8_t* wire) = 0;
    // A speed or a break carried as a message to the far end; false when the codec has no such
    // message and the line's own device is to do it.
    virtual bool message_speed(uint32_t /*baud*/) { return false; }
    virtual bool message_break(bool /*on*/) { return false; }

    // The messages waiting to go out; the line sends them and empties this.
    std::vector<uint8_t>& messages() { return messages_; }

  protected:
    std::vector<uint8_t> messages_;
};

}  // namespace host
