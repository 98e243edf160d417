// Creating the file a file header announces: its name, a new name when one of that name
// exists, and the printer or the screen in place of a disk file.

#include <cstring>

#include "core/settings.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "protocol/packet.h"
#include "protocol/packet_io.h"
#include "transfer/name_holder.h"
#include "transfer/receive_file.h"
#include "transfer/received_name.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

// MS-DOS takes these names as its devices, whatever the extension.
constexpr const char* device_names[] = {"CON",  "AUX",  "PRN",  "NUL",  "COM1", "COM2",
                                        "COM3", "COM4", "LPT1", "LPT2", "LPT3"};

bool names_device() {
    const int length = name_part_length();
    for (const char* device : device_names) {
        if (static_cast<int>(std::strlen(device)) == length &&
            std::memcmp(transfer_file.fcb.name, device, length) == 0) {
            return true;
        }
    }
    return false;
}

void show_on_screen() {
    const int length = incoming_packet.data_length;
    if (length > 0) {
        dos::display_string("\r\n\r\n$");  // 09h
        type_text(packet_data, length);
    }
    dos::display_string("\r\n$");  // 09h
}

void fail_with(const char* dollar_text) {
    status_show_locally(status_show_error, dollar_text);
    send_error_packet(dollar_text);
}

void show_new_name() {
    if (settings.remote) {
        return;
    }
    for (int i = 0; i < directory_form_size; ++i) {
        dos::display_char(static_cast<uint8_t>(directory_form(transfer_file.fcb)[i]));  // 02h
    }
}

// The file is written aside and takes its name when it is closed whole, so a file it replaces
// stays as it was until then.
bool create_file(bool replaces_file) {
    clear_record_position();
    start_file_progress(0);
    transfer_file.replaces_file = replaces_file;
    if (dos::create_file_aside(transfer_file.fcb) != 0) {
        fail_with("?Unable to create file$");
        return false;
    }
    return true;
}

void use_printer() {
    transfer_file.fcb.drive = 0;
    std::memcpy(directory_form(transfer_file.fcb), "PRN        ", directory_form_size);
}

}  // namespace

// "&" replaces the last character of the name part, then the positions after it in turn,
// each "&" staying; the 8th position is the last one tried.
bool rename_on_collision(const char* dollar_warning) {
    status_show_locally(status_show_warning, dollar_warning);
    const int first = transfer_file.name_length > 0 ? transfer_file.name_length : 1;
    for (int position = first; position <= name_part_size; ++position) {
        transfer_file.fcb.name[position - 1] = '&';
        if (name_holder() == NameHolder::none) {
            show_new_name();
            return true;
        }
    }
    return false;
}

bool create_output_file() {
    if (settings.to_screen) {
        show_on_screen();
        return true;
    }
    use_disk_transfer_buffer();
    const bool named_by_header = !parser_flags.name_given;
    if (named_by_header) {
        name_from_header();
    } else {
        transfer_file.name_length = name_part_length();
    }
    if (parser_flags.drive_given) {
        transfer_file.batch_drive = transfer_file.fcb.drive;
    }
    if (!settings.remote) {
        show_file_name();
    }
    parser_flags.drive_given = 0;
    parser_flags.name_given = 0;
    if (settings.destination == destination_printer) {
        use_printer();
        return create_file(false);
    }
    // A header must not send the data to a device, so such a name is always renamed. WARNING
    // OFF replaces a file only: a directory, or a link that leaves the drive, keeps its name.
    const NameHolder holder = named_by_header && names_device() ? NameHolder::other : name_holder();
    const bool replace = !settings.warning && holder == NameHolder::file;
    if (holder != NameHolder::none && !replace && !rename_on_collision("Renaming file to $")) {
        fail_with("Unable to rename file$");
        return false;
    }
    return create_file(replace);
}

}  // namespace tarnel
