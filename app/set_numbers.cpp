// The SET keywords that read a decimal number: END-OF-LINE, and the six subcommands of SEND and
// RECEIVE, each writing its own side's field.

#include <iterator>

#include "app/decimal_reader.h"
#include "app/set_handlers.h"
#include "core/settings.h"
#include "parser/parser.h"
#include "protocol/send_init.h"

namespace tarnel {

namespace {

// The bounds are the ones the help text states, so a change of either number needs the same change
// in the message beside it.
constexpr DecimalRange end_of_line_range = {0, 31, "\r\nDecimal number between 0 and 31$",
                                            "\r\nIllegal end-of-line character$"};

// One row serves a subcommand of both SEND and RECEIVE: range and messages are shared, and the two
// member pointers name the byte of Settings that each side writes.
struct PacketParameter {
    DecimalRange range;
    uint8_t Settings::*send_field;
    uint8_t Settings::*receive_field;
};

// Indexed by the subcommand keyword's value.
constexpr PacketParameter packet_parameters[] = {
    {{20, 94, "\r\nDecimal number between 20 and 94$", "\r\nIllegal packet length$"},
     &Settings::send_packet_length,
     &Settings::receive_packet_length},
    {{0, 127, "\r\nDecimal number between 0 and 31 or 127$", "\r\nIllegal pad character$", ' ',
      '~'},
     &Settings::send_padchar,
     &Settings::receive_padchar},
    {{0, 99, "\r\nDecimal number between 0 and 99$", "\r\nIllegal number of pad characters$"},
     &Settings::send_padding,
     &Settings::receive_padding},
    {{33, 126, "\r\nDecimal number between 33 and 62 or 96 and 126$",
      "\r\nIllegal control character prefix$", control_image_first, control_image_last},
     &Settings::send_prefix,
     &Settings::receive_prefix},
    {{0, 31, "\r\nDecimal number between 0 and 31$", "\r\nIllegal start-of-packet character$"},
     &Settings::send_start,
     &Settings::receive_start},
    {{0, 94, "\r\nDecimal number between 0 and 94$", "\r\nIllegal timeout value$"},
     &Settings::send_timeout,
     &Settings::receive_timeout},
};

// The values are the row numbers of packet_parameters, so an entry and its row must move together.
constexpr KeywordEntry parameter_entries[] = {{"PACKET-LENGTH", 0},   {"PADCHAR", 1},
                                              {"PADDING", 2},         {"QUOTE", 3},
                                              {"START-OF-PACKET", 4}, {"TIMEOUT", 5}};
constexpr KeywordTable parameter_table = {parameter_entries, std::size(parameter_entries)};
// Only the number of rows is checked here; two rows exchanged would still compile and put a number
// under the wrong range and field.
static_assert(std::size(packet_parameters) == std::size(parameter_entries));

// The argument is a pointer to one of the two member pointers in PacketParameter, so it has to be
// resolved twice: first in the row, then in settings. For SEND TIMEOUT, which becomes 5,
// parameter.*side gives &Settings::send_timeout, and settings.* turns that into the byte itself.
bool set_packet_parameter(uint8_t Settings::*PacketParameter::*side) {
    uint16_t which = 0;
    if (!comnd_read_keyword(parameter_table, nullptr, which)) {
        return false;
    }
    // The index needs no check, since the keywords of parameter_table carry only the values 0 to
    // 5.
    const PacketParameter& parameter = packet_parameters[which];
    return read_decimal_byte(parameter.range, settings.*(parameter.*side));
}

}  // namespace

// The number is the character's code: 13 makes send_eol a carriage return.
bool set_end_of_line() {
    return read_decimal_byte(end_of_line_range, settings.send_eol);
}
bool set_send() {
    return set_packet_parameter(&PacketParameter::send_field);
}
bool set_receive() {
    return set_packet_parameter(&PacketParameter::receive_field);
}

}  // namespace tarnel
