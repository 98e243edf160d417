#include "core/protocol_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "protocol/block_check.h"
#include "protocol/packet_debug.h"
#include "protocol/packet_frame.h"
#include "protocol/packet_io.h"
#include "protocol/transfer_events.h"

namespace tarnel {

namespace {

PacketFrame outgoing_frame;

// The pad count is an 8-bit number of which 0 and 129..255 send nothing.
bool send_padding() {
    const int count = settings.send_padding;
    if (count > 128) {
        return true;
    }
    for (int i = 0; i < count; ++i) {
        if (!sys_port_output(settings.send_padchar)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool send_packet(uint8_t type) {
    protocol_state.last_sent_type = type;
    protocol_state.last_sequence_number = outgoing_packet.sequence_number;
    sys_flush_port_input();
    build_packet_frame(type, outgoing_frame);
    if (outgoing_frame.eight_bit_data && !protocol_state.nonascii_warned) {
        transfer_events.nonascii_warning();
        protocol_state.nonascii_warned = 1;
    }
    if (settings.debug) {
        show_debug_packet(transfer_events.debug_send_line, "Spack:  $", outgoing_frame.chars,
                          outgoing_frame.length);
    }
    if (!send_padding()) {
        return false;
    }
    for (int i = 0; i < outgoing_frame.length; ++i) {
        if (!sys_port_output(outgoing_frame.chars[i])) {
            return false;
        }
    }
    return true;
}

void send_error_packet(const char* dollar_text) {
    // The text goes unencoded, one character each, so it is cut where LEN would pass the
    // longest packet the peer accepts (at most 94 for any peer).
    const int longest = settings.send_packet_length < 94 ? settings.send_packet_length : 94;
    const int room = longest - 2 - selected_check_type(settings.block_check);
    int length = 0;
    while (length < room && dollar_text[length] != '$') {
        packet_data[length] = static_cast<uint8_t>(dollar_text[length]);
        ++length;
    }
    outgoing_packet.data_length = static_cast<uint16_t>(length);
    outgoing_packet.sequence_number = protocol_state.last_sequence_number;
    send_packet('E');
}

}  // namespace tarnel
