#include "core/protocol_state.h"
#include "core/repeat_prefix.h"
#include "core/settings.h"
#include "protocol/packet_io.h"
#include "protocol/printable.h"
#include "protocol/send_init.h"

namespace tarnel {

namespace {

// Each rule gets its field, or nullptr when the peer's data is too short to hold it. A field
// changes a value only while the value is still its default, so SET or an earlier exchange
// wins.

void settle_maxl(const uint8_t* field) {
    if (field == nullptr) {
        settings.send_packet_length = 80;
    } else if (settings.send_packet_length == 80) {
        const int n = static_cast<int8_t>(value_from_printable(*field));
        settings.send_packet_length = static_cast<uint8_t>(n < 20 ? 20 : n > 94 ? 94 : n);
    }
}

// A peer's 0 asks for no time-out at all, which would leave a wait with the timer on hanging
// for ever on one lost character: it gets the default instead.
void settle_time(const uint8_t* field) {
    if (field == nullptr) {
        settings.send_timeout = 8;
    } else if (settings.send_timeout == 8) {
        uint8_t t = value_from_printable(*field);
        if (t == 0) {
            return;
        }
        // Two sides timing out together would collide again and again.
        if (t == settings.receive_timeout) {
            t += 5;
        }
        settings.send_timeout = t;
    }
}

void settle_npad(const uint8_t* field) {
    if (field == nullptr) {
        settings.send_padding = 0;
    } else if (settings.send_padding == 0) {
        settings.send_padding = value_from_printable(*field);
    }
}

void settle_padc(const uint8_t* field) {
    if (field == nullptr) {
        settings.send_padchar = 0;
    } else if (settings.send_padchar == 0) {
        const uint8_t p = control_flip(*field);
        settings.send_padchar = (p == 127 || p <= 31) ? p : 0;
    }
}

void settle_eol(const uint8_t* field) {
    if (field == nullptr) {
        settings.send_eol = 13;
    } else if (settings.send_eol == 13) {
        const int e = static_cast<int8_t>(value_from_printable(*field));
        settings.send_eol = (e >= 0 && e <= 31) ? static_cast<uint8_t>(e) : 13;
    }
}

void settle_qctl(const uint8_t* field) {
    if (field == nullptr) {
        settings.receive_prefix = '#';
    } else if (settings.receive_prefix == '#') {
        const uint8_t q = *field;
        settings.receive_prefix = (q >= 32 && q <= 126) ? q : '#';
    }
}

void settle_qbin(const uint8_t* field) {
    settings.eight_bit_prefix =
        field == nullptr ? 'Y' : settle_eight_bit_prefix(settings.eight_bit_prefix, *field);
}

void settle_chkt(const uint8_t* field) {
    const bool same_type = field != nullptr && *field == '0' + settings.block_check_setting;
    settings.block_check = same_type ? settings.block_check_setting : 1;
}

void settle_rept(const uint8_t* field) {
    const bool tilde_free = settings.receive_prefix != '~' && settings.send_prefix != '~' &&
                            settings.eight_bit_prefix != '~';
    repeat_prefix = (field != nullptr && *field == '~' && tilde_free) ? '~' : 0;
}

using FieldRule = void (*)(const uint8_t*);

// In field order: the later rules use the values the earlier ones settled.
constexpr FieldRule field_rules[send_init_length] = {
    settle_maxl, settle_time, settle_npad, settle_padc, settle_eol,
    settle_qctl, settle_qbin, settle_chkt, settle_rept,
};

bool valid_eight_bit_prefix(uint8_t c) {
    return (c >= 33 && c <= 62) || (c >= 96 && c <= 126);
}

// A prefix both sides want still must not clash with the control prefixes.
uint8_t usable_prefix(uint8_t c) {
    if (!valid_eight_bit_prefix(c)) {
        return 'Y';
    }
    return (c == settings.send_prefix || c == settings.receive_prefix) ? 'N' : c;
}

}  // namespace

uint8_t settle_eight_bit_prefix(uint8_t ours, uint8_t peers) {
    if (ours == 'N') {
        return 'N';
    }
    if (ours == 'Y') {
        return (peers == 'Y' || peers == 'N') ? peers : usable_prefix(peers);
    }
    if (peers != 'Y' && peers != ours) {
        return 'N';
    }
    return usable_prefix(ours);
}

bool usable_control_prefix(uint8_t c) {
    return c < control_image_first || c > control_image_last;
}

bool apply_peer_init(const uint8_t* data, int length) {
    if (length > qctl_field && !usable_control_prefix(data[qctl_field])) {
        return false;
    }
    for (int i = 0; i < send_init_length; ++i) {
        field_rules[i](i < length ? data + i : nullptr);
    }
    protocol_state.agreed_block_check = settings.block_check;
    return true;
}

void refuse_peer_init() {
    send_error_packet("Tarnel-MS: Unusable control prefix$");
}

SettledParameters settled_parameters() {
    return {settings.send_packet_length, settings.send_timeout, settings.send_padding,
            settings.send_padchar,       settings.send_eol,     settings.receive_prefix,
            settings.eight_bit_prefix,   repeat_prefix};
}

void restore_settled_parameters(const SettledParameters& parameters) {
    settings.send_packet_length = parameters.send_packet_length;
    settings.send_timeout = parameters.send_timeout;
    settings.send_padding = parameters.send_padding;
    settings.send_padchar = parameters.send_padchar;
    settings.send_eol = parameters.send_eol;
    settings.receive_prefix = parameters.receive_prefix;
    settings.eight_bit_prefix = parameters.eight_bit_prefix;
    repeat_prefix = parameters.repeat_prefix;
}

}  // namespace tarnel
