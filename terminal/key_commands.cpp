#include "core/system_layer.h"
#include "parser/decimal_number.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "terminal/key_definitions.h"

namespace tarnel {

namespace {

constexpr const char* key_name_help = " F4 ... F20 or SCAN$";
constexpr const char* scan_code_help = " Decimal scan code for key $";
constexpr const char* definition_help = " Redefinition string for key $";
constexpr const char* definition_prompt = "Definition string: $";

struct KeyChoice {
    bool parsed;  // false: a field failed to parse
    bool chosen;  // false: refused with a message already shown
    uint16_t code;
};

KeyChoice read_scan_code() {
    uint8_t text[command_line_size];
    uint8_t count = 0;
    if (!comnd_read_text(text, sizeof text, scan_code_help, count)) {
        return {false, false, 0};
    }
    const DecimalNumber number = convert_decimal(text, count);
    if (number.status != DecimalStatus::ok) {
        dos::display_string(decimal_failure_message(number.status));  // 09h
        return {true, false, 0};
    }
    return {true, true, number.value};
}

KeyChoice read_key() {
    uint16_t value = 0;
    if (!comnd_read_keyword(key_name_table, key_name_help, value)) {
        return {false, false, 0};
    }
    if (value == scan_key_value) {
        return read_scan_code();
    }
    if (!comnd_read_confirm()) {
        return {false, false, 0};
    }
    return {true, true, value};
}

}  // namespace

bool set_key() {
    if (key_name_table.count == 0) {
        dos::display_string("\r\n?Not implemented$");  // 09h
        return true;
    }
    const KeyChoice key = read_key();
    if (!key.parsed || !key.chosen) {
        return key.parsed;
    }
    return at_prompt(definition_prompt, [&] {
        uint8_t text[command_line_size];
        uint8_t count = 0;
        if (!comnd_read_text(text, sizeof text, definition_help, count)) {
            return false;
        }
        store_definition(key.code, text, count);
        return true;
    });
}

bool show_key() {
    if (!comnd_read_confirm()) {
        return false;
    }
    dos::display_string("\r\nPress key: $");  // 09h
    const CountedText description = sys_key_definition_text(terminal_settings);
    dos::display_string("\r\n$");  // 09h
    show_key_description(description.text, description.length);
    dos::display_string("\r\n$");  // 09h
    return true;
}

}  // namespace tarnel
