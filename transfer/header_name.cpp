// The name announced in the file header of a file being sent.

#include "core/settings.h"
#include "parser/command_line.h"
#include "platform/dos/dos.h"
#include "protocol/data_coding.h"
#include "protocol/packet.h"
#include "transfer/send_file.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_file.h"

namespace tarnel {

SendTarget send_target;

namespace {

// Blanks (and anything below them) and characters with the eighth bit set are left out.
int copy_name_part(const char* part, int size, int length) {
    for (int i = 0; i < size; ++i) {
        const auto c = static_cast<uint8_t>(part[i]);
        if (c >= 33 && c < 128) {
            packet_data[length++] = c;
        }
    }
    return length;
}

// A file without an extension is announced with a trailing dot.
int control_block_name() {
    int length = copy_name_part(transfer_file.fcb.name, name_part_size, 0);
    packet_data[length++] = '.';
    return copy_name_part(transfer_file.fcb.extension, extension_size, length);
}

int typed_target_name() {
    dos::display_string("  as  $");  // 09h, also when remote is on
    for (int i = 0; i < send_target.length; ++i) {
        const uint8_t c = upper_case(send_target.text[i]);
        packet_data[i] = c;
        if (!settings.remote) {
            dos::direct_console_output(c);  // 06h
        }
    }
    return send_target.length;
}

}  // namespace

int file_header_name() {
    int length = control_block_name();
    packet_data[length] = 0;
    if (!settings.remote) {
        status_show_file_name(reinterpret_cast<const char*>(packet_data));
    }
    if (send_target.given) {
        length = typed_target_name();
    }
    encode_in_place(length);
    return outgoing_packet.data_length;
}

}  // namespace tarnel
