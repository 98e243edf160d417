#pragma once
// The one record of every settable value, with the values the protocol derives from them.

#include <cstdint>

namespace tarnel {

// Baud-rate codes 0..15 index baud_rate_text(); anything else means the rate is unknown.
constexpr uint16_t baud_unknown = 0x0FFF;
constexpr uint16_t baud_code_count = 16;

enum Parity : uint8_t {
    parity_even = 0,
    parity_mark = 1,
    parity_none = 2,
    parity_odd = 3,
    parity_space = 4
};
enum Destination : uint8_t {
    destination_printer = 0,
    destination_disk = 1,
    destination_screen = 2
};

constexpr uint8_t xon_char = 0x11;
constexpr uint8_t xoff_char = 0x13;
constexpr int prompt_max_length = 29;

struct PortSettings {
    uint16_t baud = baud_unknown;
    uint8_t local_echo = 0;
    uint8_t parity = parity_none;
    uint8_t flow_control = 1;
    uint8_t handshake = 0;
    uint8_t handshake_char = xon_char;
    uint16_t flow_chars = static_cast<uint16_t>(xon_char << 8 | xoff_char);  // low XOFF, high XON

    uint8_t xoff() const { return static_cast<uint8_t>(flow_chars & 0xFF); }
    uint8_t xon() const { return static_cast<uint8_t>(flow_chars >> 8); }
};

struct Settings {
    uint8_t bell = 1;
    uint8_t port_select = 1;  // 1 = port 1, 0 = port 2
    uint8_t discard_incomplete = 1;
    uint8_t debug = 0;
    uint8_t warning = 1;
    uint8_t heath19 = 1;
    uint8_t take_echo = 0;
    uint8_t timer = 0;
    uint8_t destination = destination_disk;
    uint8_t to_screen = 0;
    uint8_t eof_ctrl_z = 0;
    uint8_t remote = 0;
    uint8_t data_capacity = 71;
    uint8_t block_check = 1;
    uint8_t send_eol = 13;
    uint8_t receive_eol = 13;
    uint8_t send_start = 1;
    uint8_t receive_start = 1;
    uint8_t receive_prefix = '#';
    uint8_t send_prefix = '#';
    uint8_t send_packet_length = 80;
    uint8_t receive_packet_length = 94;
    uint8_t send_timeout = 8;
    uint8_t receive_timeout = 13;
    uint8_t send_padding = 0;
    uint8_t receive_padding = 0;
    uint8_t send_padchar = 0;
    uint8_t receive_padchar = 0;
    uint8_t eight_bit_prefix = 'Y';
    uint8_t escape_char = 29;
    uint8_t block_check_setting = 1;
    uint8_t default_drive = 1;
    uint8_t startup_drive = 1;
    char prompt[prompt_max_length + 1] = "Tarnel-MS>";
    PortSettings ports[2];  // [0] port 1, [1] port 2
};

extern Settings settings;

// Puts every field back to its default, for tests: the program starts with the defaults.
void reset_settings();

// The PortSettings chosen by port_select.
PortSettings& current_port();

void compute_data_capacity();
void reset_block_check();

// "45.5", "9600", ...; nullptr for a code outside 0..15.
const char* baud_rate_text(uint16_t code);

}  // namespace tarnel
