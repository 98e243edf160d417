/*
 * Writes this side's receive settings as printable characters for the peer to settle its sending
 * by.
 */
#include "core/repeat_prefix.h"
#include "core/settings.h"
#include "protocol/printable.h"
#include "protocol/send_init.h"

namespace tarnel {

int build_send_init(uint8_t* data) {
    data[0] = printable_from_value(settings.receive_packet_length);  // MAXL
    data[1] = printable_from_value(settings.receive_timeout);        // TIME
    data[2] = printable_from_value(settings.receive_padding);        // NPAD
    // A flip instead of adding 32, so that 127 stays printable: 0 goes out as "@", 127 as "?".
    data[3] = control_flip(settings.receive_padchar);                // PADC
    data[4] = printable_from_value(settings.receive_eol);            // EOL
    data[5] = settings.send_prefix;                                  // QCTL
    data[6] = settings.eight_bit_prefix;                             // QBIN
    data[7] = static_cast<uint8_t>('0' + settings.block_check);      // CHKT
    // A space stands for no repeat prefix, since settle_rept takes only a tilde.
    data[8] = repeat_prefix != 0 ? repeat_prefix : ' ';              // REPT
    return send_init_length;
}

}  // namespace tarnel
