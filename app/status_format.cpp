/*
 * Renders the current settings as the two-column text of STATUS. A constant table gives each item
 * a label, a function that fetches its value and a rule for turning the value into words.
 * format_status walks the table in order, add_item chooses the text, and add_value writes the part
 * after the label. All of them append to one shared status_text, which is cleared at the start of
 * a run and closed with a NUL at the end, so two runs must not overlap.
 */
#include <cstdint>
#include <cstring>

#include "app/set_tables.h"
#include "app/status.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "terminal/session_log.h"

namespace tarnel {

namespace {

// The rule decides how add_item and add_value read the other members of an item; a new rule needs
// a case in add_value.
enum class Rule {
    on_off,
    alternative,
    number,
    character,
    keyword,
    drive,
    handshake,
    baud,
    eight_bit
};

struct StatusItem {
    Rule rule;
    const char* label;   // for an alternative: the text shown when the field is 0
    const char* second;  // for an alternative: the text shown otherwise
    // Needed by the keyword rule, which dereferences it without a check; nullptr under the other
    // rules.
    const KeywordTable* table;
    // A function rather than a stored address, so that the value is fetched when the text is built
    // and follows a change of the current port.
    uint16_t (*field)();
};

// An item's value: a field of the settings, or of the current port's settings.
template <auto field>
uint16_t setting() {
    return settings.*field;
}
template <auto field>
uint16_t port_setting() {
    return current_port().*field;
}

// The log's state is asked from the session log, not read from a settings field, so it needs its
// own function in place of the setting template.
uint16_t logging() {
    return session_log_open() ? 1 : 0;
}
// Bit 8 tells a handshake in force from none, whatever its character.
uint16_t handshake() {
    const PortSettings& port = current_port();
    return port.handshake ? static_cast<uint16_t>(0x100 | port.handshake_char) : 0;
}

// The order is the layout: rows at even positions, counting from 0, stand on the left and the
// others on the right, so inserting one row moves all later ones to the other column. With fewer
// rows than status_item_count the rest would be zeroed, and add_item would call a null field. In
// an alternative the first text belongs to 0, so a port_select of 0 shows port 2.
constexpr StatusItem status_items[status_item_count] = {
    {Rule::on_off, "HEATH-19 emulation ", nullptr, nullptr, setting<&Settings::heath19>},
    {Rule::on_off, "Local echo ", nullptr, nullptr, port_setting<&PortSettings::local_echo>},
    {Rule::baud, "Baud rate is ", nullptr, nullptr, port_setting<&PortSettings::baud>},
    {Rule::keyword, "Parity ", nullptr, &parity_table, port_setting<&PortSettings::parity>},
    {Rule::character, "Escape character: ", nullptr, nullptr, setting<&Settings::escape_char>},
    {Rule::on_off, "Session logging ", nullptr, nullptr, logging},
    {Rule::alternative, "No flow control used", "Flow control: XON/XOFF ", nullptr,
     port_setting<&PortSettings::flow_control>},
    {Rule::handshake, "Handshake used: ", nullptr, nullptr, handshake},
    {Rule::keyword, "File destination: ", nullptr, &destination_table,
     setting<&Settings::destination>},
    {Rule::drive, "Default disk: ", nullptr, nullptr, setting<&Settings::default_drive>},
    {Rule::on_off, "Warning ", nullptr, nullptr, setting<&Settings::warning>},
    {Rule::alternative, "No bell after transfer", "Ring bell after transfer", nullptr,
     setting<&Settings::bell>},
    {Rule::alternative, "Keep incomplete file", "Discard incomplete file", nullptr,
     setting<&Settings::discard_incomplete>},
    {Rule::keyword, "EOF mode: ", nullptr, &eof_table, setting<&Settings::eof_ctrl_z>},
    {Rule::character, "Send cntrl char prefix: ", nullptr, nullptr,
     setting<&Settings::send_prefix>},
    {Rule::character, "Receive cntrl char prefix: ", nullptr, nullptr,
     setting<&Settings::receive_prefix>},
    {Rule::character, "Receive start-of-packet char: ", nullptr, nullptr,
     setting<&Settings::receive_start>},
    {Rule::character, "Send start-of-packet char: ", nullptr, nullptr,
     setting<&Settings::send_start>},
    {Rule::number, "Receive timeout (seconds): ", nullptr, nullptr,
     setting<&Settings::receive_timeout>},
    {Rule::number, "Send timeout (seconds): ", nullptr, nullptr, setting<&Settings::send_timeout>},
    {Rule::number, "Receive packet size: ", nullptr, nullptr,
     setting<&Settings::receive_packet_length>},
    {Rule::number, "Send packet size: ", nullptr, nullptr, setting<&Settings::send_packet_length>},
    {Rule::number, "# of send pad chars: ", nullptr, nullptr, setting<&Settings::send_padding>},
    {Rule::number, "# of receive pad chars: ", nullptr, nullptr,
     setting<&Settings::receive_padding>},
    {Rule::on_off, "Timer ", nullptr, nullptr, setting<&Settings::timer>},
    {Rule::eight_bit, "8-bit quoting will be done with: ", "8-bit quoting done only on request",
     nullptr, setting<&Settings::eight_bit_prefix>},
    {Rule::character, "End-of-line character: ", nullptr, nullptr, setting<&Settings::send_eol>},
    {Rule::keyword, "Block check used: ", nullptr, &block_check_table,
     setting<&Settings::block_check>},
    {Rule::alternative, "Communications port: 2", "Communications port: 1", nullptr,
     setting<&Settings::port_select>},
    {Rule::on_off, "Debug mode ", nullptr, nullptr, setting<&Settings::debug>},
};

// Appends to the status text; never writes past its buffer.
class StatusText {
  public:
    void clear() { length_ = 0; }
    void add(char c) {
        // One byte is held back for the NUL that finish writes. Characters beyond that are dropped
        // silently, so a text that is too long loses its end.
        if (length_ < sizeof text_ - 1) {
            text_[length_++] = c;
        }
    }
    void add(const char* s) {
        while (*s != '\0') {
            add(*s++);
        }
    }
    // The recursion writes the higher digits first: 94 calls itself with 9, which adds "9", and
    // then adds "4". Zero gives a single "0".
    void add_number(unsigned n) {
        if (n >= 10) {
            add_number(n / 10);
        }
        add(static_cast<char>('0' + n % 10));
    }
    // The column counts from the start of the whole text, not of the line. It must not exceed the
    // characters the buffer can hold, since add would stop growing the length and the loop would
    // not end. A text already past the column is left as it is.
    void pad_to(size_t column) {
        while (length_ < column) {
            add(' ');
        }
    }
    size_t length() const { return length_; }
    // length_ never exceeds the last index of text_, so the NUL always fits; whatever an earlier,
    // longer text left behind it is cut off.
    const char* finish() {
        text_[length_] = '\0';
        return text_;
    }

  private:
    char text_[status_text_size] = {};
    size_t length_ = 0;
};

StatusText status_text;

// Control codes are shown as "^" and the letter 64 above them; any other code as it is.
void add_character(uint16_t c) {
    if (c < 0x20) {
        status_text.add('^');
        // A carriage return, 13, becomes 77, the letter M, and is shown as "^M".
        status_text.add(static_cast<char>(c + 0x40));
    } else {
        status_text.add(static_cast<char>(c));
    }
}

void add_value(const StatusItem& item, uint16_t value) {
    switch (item.rule) {
        case Rule::on_off:
            status_text.add(value != 0 ? "On" : "Off");
            break;
        // add_item has already shown the whole text for this rule, so there is no value to add.
        case Rule::alternative:
            break;
        case Rule::number:
            status_text.add_number(value);
            break;
        case Rule::character:
            add_character(value);
            break;
        case Rule::keyword: {
            const char* keyword = keyword_for_value(*item.table, value);
            // A setting may hold a number without a word in its table; the item then says so
            // instead of passing a null pointer to add.
            status_text.add(keyword != nullptr ? keyword : "?Unrecognized value");
            break;
        }
        case Rule::drive:
            // Drives count from 1 here, so 1 gives 0x41, the letter A.
            status_text.add(static_cast<char>(0x40 + value));
            status_text.add(':');
            break;
        case Rule::handshake:
            if (value == 0) {
                status_text.add("none");
            } else {
                status_text.add('^');
                // The mask removes the marker in bit 8 before the letter is formed: 0x10D becomes
                // 0x0D and then "M".
                status_text.add(static_cast<char>((value & 0xFF) + 0x40));
            }
            break;
        case Rule::baud: {
            const char* rate = baud_rate_text(value);
            status_text.add(rate != nullptr ? rate : "unknown");
            break;
        }
        case Rule::eight_bit:
            status_text.add(static_cast<char>(value));
            break;
    }
}

// Two rules replace the whole item, label included, and are settled here; the others show the
// label followed by the value.
void add_item(const StatusItem& item) {
    const uint16_t value = item.field();
    if (item.rule == Rule::alternative) {
        status_text.add(value == 0 ? item.label : item.second);
    } else if (item.rule == Rule::eight_bit && value == 'Y') {
        // set_parity stores "Y" when parity is NONE and "&" otherwise; "Y" is thus not a quoting
        // character to be shown but selects the sentence about quoting on request.
        status_text.add(item.second);
    } else {
        status_text.add(item.label);
        add_value(item, value);
    }
}

}  // namespace

// Every line starts with a blank; a left item is padded to 40 characters, a right item ends
// the line.
const char* format_status() {
    // This has to come before the loop, because the baud item reads the rate from the port's
    // settings.
    sys_read_baud();
    status_text.clear();
    // Only the first line gets its blank here; the later ones get theirs from the "\r\n " that
    // ends the line before.
    status_text.add(' ');
    for (size_t i = 0; i < status_item_count; ++i) {
        const size_t start = status_text.length();
        add_item(status_items[i]);
        if (i % 2 == 0) {
            // The width is measured from where the item began, after the leading blank: on the
            // first line the item starts at 1 and the right one at 41.
            status_text.pad_to(start + status_column_width);
        } else {
            // The last item adds this as well, so the finished text ends with a new line and one
            // blank.
            status_text.add("\r\n ");
        }
    }
    return status_text.finish();
}

}  // namespace tarnel
