// SET PORT: the port number (which PortSettings apply), or the device or handle to read from.

#include <iterator>

#include "core/settings.h"
#include "core/system_layer.h"
#include "parser/decimal_number.h"
#include "parser/parser.h"
#include "system/generic/generic_port.h"

namespace tarnel {

namespace {

using namespace generic;

enum PortChoice : uint16_t {
    choice_port_2 = 0,
    choice_port_1 = 1,
    choice_device = 2,
    choice_file_handle = 3
};

constexpr KeywordEntry port_entries[] = {
    {"1", choice_port_1},    {"2", choice_port_2},      {"COM1", choice_port_1},
    {"COM2", choice_port_2}, {"DEVICE", choice_device}, {"FILE-HANDLE", choice_file_handle},
};
constexpr KeywordTable port_table = {port_entries, std::size(port_entries)};

constexpr uint8_t handle_digits = 4;

// The typed name, ended at the end of the text. False on Control-C.
bool ask_for_device(char (&name)[command_line_size]) {
    return at_prompt(device_prompt, [&] {
        uint8_t count = 0;
        if (!comnd_read_text(reinterpret_cast<uint8_t*>(name), sizeof name - 1, device_help,
                             count)) {
            return false;
        }
        name[count] = '\0';
        return true;
    });
}

void use_device() {
    char name[command_line_size];
    if (ask_for_device(name) && open_port_device(name)) {
        return;
    }
    dos::display_string(cannot_open_message);        // 09h
    dos::display_string(probably_not_work_message);  // 09h
}

// The handle typed, or nothing on Control-C, a text of more than four characters or one that
// is no decimal number.
std::optional<uint16_t> ask_for_file_handle() {
    return at_prompt(handle_prompt, []() -> std::optional<uint16_t> {
        uint8_t text[command_line_size];
        uint8_t count = 0;
        if (!comnd_read_text(text, sizeof text, handle_help, count) || count > handle_digits) {
            return std::nullopt;
        }
        DecimalNumber number = convert_decimal(text, count);
        if (number.status != DecimalStatus::ok) {
            return std::nullopt;
        }
        return number.value;
    });
}

void use_file_handle() {
    std::optional<uint16_t> handle = ask_for_file_handle();
    if (!handle) {
        dos::display_string(handle_not_known_message);   // 09h
        dos::display_string(probably_not_work_message);  // 09h
        return;
    }
    port_handle = *handle;
}

}  // namespace

// A port number changes only which PortSettings apply: a handle already in use stays in use.
void sys_set_port() {
    uint16_t choice = 0;
    if (!comnd_read_keyword(port_table, nullptr, choice) || !comnd_read_confirm()) {
        return;
    }
    switch (choice) {
        case choice_port_1:
        case choice_port_2:
            settings.port_select = static_cast<uint8_t>(choice);
            break;
        case choice_device:
            use_device();
            break;
        default:
            use_file_handle();
    }
}

}  // namespace tarnel
