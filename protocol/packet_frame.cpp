#include "protocol/packet_frame.h"

#include <algorithm>
#include <cstring>

#include "core/settings.h"
#include "protocol/block_check.h"
#include "protocol/printable.h"

namespace tarnel {

void build_packet_frame(uint8_t type, PacketFrame& frame) {
    const uint8_t check_type = selected_check_type(settings.block_check);
    const int data_length = std::min<int>(outgoing_packet.data_length, holding_buffer_size);
    uint8_t* out = frame.chars;
    out[0] = settings.send_start;
    out[1] = printable_from_value(static_cast<uint8_t>(data_length + 2 + check_type));
    out[2] = printable_from_value(static_cast<uint8_t>(outgoing_packet.sequence_number));
    out[3] = type;
    std::memcpy(out + 4, packet_data, data_length);
    uint8_t high_bits = 0;
    for (int i = 0; i < data_length; ++i) {
        high_bits |= packet_data[i];
    }
    const BlockCheck check = compute_block_check(out + 1, 3 + data_length, check_type);
    std::memcpy(out + 4 + data_length, check.chars, check.length);
    out[4 + data_length + check.length] = settings.send_eol;
    frame.length = 5 + data_length + check.length;
    frame.eight_bit_data = (high_bits & 0x80) != 0;
    outgoing_packet.mark = settings.send_start;
    outgoing_packet.type = type;
    outgoing_packet.block_check = check_type;
}

namespace {

enum class CharClass { plain, mark, end };

struct Stop {
    CharClass what;
    int at;
};

struct LineReader {
    const uint8_t* chars;
    int length;
    uint8_t mark;
    uint8_t eol;

    CharClass at(int i) const {
        if (i >= length) {
            return CharClass::end;
        }
        if (chars[i] == mark) {
            return CharClass::mark;
        }
        return chars[i] == eol ? CharClass::end : CharClass::plain;
    }

    // The first of count characters from `from` that is a mark or the end, if any.
    Stop scan(int from, int count) const {
        for (int i = from; i < from + count; ++i) {
            if (const CharClass c = at(i); c != CharClass::plain) {
                return {c, i};
            }
        }
        return {CharClass::plain, from + count};
    }

    // Compares the check characters one by one in transmission order; a mark among them
    // stops the comparison like any other field.
    Stop compare(int from, const BlockCheck& expected) const {
        for (int k = 0; k < expected.length; ++k) {
            const CharClass c = at(from + k);
            if (c != CharClass::plain) {
                return {c, from + k};
            }
            if (chars[from + k] != expected.chars[k]) {
                return {CharClass::end, from + k};  // the first difference ends the packet
            }
        }
        return {CharClass::plain, from + expected.length};
    }
};

// The type the check of a received packet is computed with.
uint8_t type_in_use_for(uint8_t type, uint8_t len_value) {
    if (type == 'S') {
        return 1;
    }
    if (type == 'N') {
        return static_cast<uint8_t>(len_value - 2);  // an N carries no data
    }
    return settings.block_check;
}

void deliver(const LineReader& line, int len_at, uint8_t check_type, int data_length) {
    std::memcpy(packet_data, line.chars + len_at + 3, data_length);
    packet_data[data_length] = 0;
    incoming_packet.mark = line.mark;
    incoming_packet.sequence_number = value_from_printable(line.chars[len_at + 1]);
    incoming_packet.type = line.chars[len_at + 2];
    incoming_packet.data_length = static_cast<uint16_t>(data_length);
    incoming_packet.block_check = check_type;
    // Only a packet that verified may change the type in use.
    if (incoming_packet.type == 'S' || incoming_packet.type == 'N') {
        settings.block_check = check_type;
    }
}

}  // namespace

LineVerdict parse_packet_line(const uint8_t* chars, int length, uint8_t echo_type) {
    const LineReader line{chars, length, settings.receive_start, settings.receive_eol};
    int i = 0;
    while (line.at(i) == CharClass::plain) {
        ++i;
    }
    // i is at a mark or the end; a mark met in any field starts the packet again there.
    while (line.at(i) == CharClass::mark) {
        while (line.at(i) == CharClass::mark) {
            ++i;
        }
        const int len_at = i;
        Stop stop = line.scan(len_at, 3);
        if (stop.what != CharClass::plain) {
            i = stop.at;
            continue;
        }
        const uint8_t type = chars[len_at + 2];
        if (echo_type != 0 && type == echo_type) {
            return LineVerdict::echo;
        }
        const uint8_t len_value = value_from_printable(chars[len_at]);
        const uint8_t check_type = selected_check_type(type_in_use_for(type, len_value));
        const int data_length = type == 'N' ? 0 : std::max(0, len_value - 2 - check_type);
        stop = line.scan(len_at + 3, data_length);
        if (stop.what != CharClass::plain) {
            i = stop.at;
            continue;
        }
        // A line longer than the reader ever passes could name more than the area holds.
        if (data_length >= packet_data_size) {
            return LineVerdict::bad;
        }
        const BlockCheck expected =
            compute_block_check(chars + len_at, 3 + data_length, check_type);
        stop = line.compare(len_at + 3 + data_length, expected);
        if (stop.what == CharClass::plain) {
            deliver(line, len_at, check_type, data_length);
            return LineVerdict::good;
        }
        i = stop.at;
    }
    return LineVerdict::bad;
}

}  // namespace tarnel
