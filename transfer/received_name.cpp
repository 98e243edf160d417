// The name a received file is stored under, made from its file header, and how it is shown.

#include "transfer/received_name.h"

#include <cstring>

#include "core/process_state.h"
#include "parser/command_line.h"
#include "parser/parser.h"
#include "protocol/packet.h"
#include "transfer/receive_file.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

// Besides digits and letters. MS-DOS 1 also took < > \ and |.
constexpr char dos2_punctuation[] = "$&#!%'()-{}_^~@";
constexpr char dos1_punctuation[] = "$&#!%'()-<>{}_\\^~|@";

bool is_punctuation(uint8_t c) {
    const char* accepted = process.dos_major >= 2 ? dos2_punctuation : dos1_punctuation;
    return c != 0 && std::strchr(accepted, c) != nullptr;
}

// The header text ends at its length or at a NUL.
int header_length() {
    const int length = incoming_packet.data_length;
    const void* nul = std::memchr(packet_data, 0, length);
    return nul != nullptr ? static_cast<int>(static_cast<const uint8_t*>(nul) - packet_data)
                          : length;
}

}  // namespace

uint8_t legal_name_character(uint8_t c) {
    c = upper_case(c);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || is_punctuation(c)) {
        return c;
    }
    parser_flags.name_given = 1;
    return 'X';
}

uint8_t name_part_length() {
    const void* space = std::memchr(transfer_file.fcb.name, ' ', name_part_size);
    return space != nullptr
               ? static_cast<uint8_t>(static_cast<const char*>(space) - transfer_file.fcb.name)
               : name_part_size;
}

// Only the stored characters are mapped: those after the 8th of the name part or the 3rd of
// the extension are dropped. The colon is no drive separator here, so B:X.Y gives BXX.Y.
void name_from_header() {
    dos::Fcb& fcb = transfer_file.fcb;
    if (!parser_flags.drive_given) {
        fcb.drive = transfer_file.batch_drive;
    }
    std::memset(fcb.name, ' ', name_part_size);
    std::memset(fcb.extension, ' ', extension_size);
    const int length = header_length();
    int i = 0;
    int stored = 0;
    for (; i < length && packet_data[i] != '.'; ++i) {
        if (stored < name_part_size) {
            fcb.name[stored++] = static_cast<char>(legal_name_character(packet_data[i]));
        }
    }
    transfer_file.name_length = static_cast<uint8_t>(stored);
    int extension = 0;
    for (++i; i < length && extension < extension_size; ++i) {
        fcb.extension[extension++] = static_cast<char>(legal_name_character(packet_data[i]));
    }
    // An empty name part (an empty header, ".profile") would be no name MS-DOS can create:
    // it is stored as "X", as one character that is not allowed would be, and shown so.
    if (stored == 0) {
        fcb.name[0] = 'X';
        transfer_file.name_length = 1;
        parser_flags.name_given = 1;
    }
}

void show_file_name() {
    constexpr int room = 2 + holding_buffer_size + 4 + name_part_size + 1 + extension_size + 1;
    char text[room];
    int length = 0;
    const dos::Fcb& fcb = transfer_file.fcb;
    if (parser_flags.drive_given) {
        text[length++] = static_cast<char>(fcb.drive + 64);
        text[length++] = ':';
    }
    if (parser_flags.name_given) {
        const int header = header_length();
        std::memcpy(text + length, packet_data, header);
        length += header;
        std::memcpy(text + length, " AS ", 4);
        length += 4;
    }
    for (int i = 0; i < name_part_size && fcb.name[i] != ' '; ++i) {
        text[length++] = fcb.name[i];
    }
    if (fcb.extension[0] != ' ') {
        text[length++] = '.';
        std::memcpy(text + length, fcb.extension, extension_size);
        length += extension_size;
    }
    text[length] = 0;
    status_show_file_name(text);
}

}  // namespace tarnel
