// The file specification of an "R" request. It names files only as MS-DOS's parse does (a
// drive, a name and an extension in the control block, wildcards allowed), so a request can
// reach nothing but the current directory of a drive of this PC.

#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "protocol/data_coding.h"
#include "protocol/packet.h"
#include "server/served_requests.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

constexpr uint8_t skip_leading_separators = 0x01;
constexpr uint8_t parsed_wildcards = 1;
constexpr uint8_t parsed_bad_drive = 0xFF;
constexpr uint8_t search_found = 0;

enum class Parsed { bad_drive, no_file, files };

// The data field ends at its NUL (the packet layer puts one after it).
Parsed parse_data_field() {
    dos::Fcb& fcb = transfer_file.fcb;
    const char* text = reinterpret_cast<const char*>(packet_data);
    const uint8_t status = dos::parse_file_name(text, skip_leading_separators, fcb).status;  // 29h
    if (status == parsed_bad_drive) {
        return Parsed::bad_drive;
    }
    parser_flags.wildcard_seen = status == parsed_wildcards ? 1 : 0;
    use_disk_transfer_buffer();
    return dos::search_first(fcb) == search_found ? Parsed::files : Parsed::no_file;  // 11h
}

}  // namespace

// Clients send the specification encoded, while a name of plain characters reads the same
// either way: when the field as it arrived names no file, the field decoded is tried.
bool parse_requested_files() {
    if (parse_data_field() == Parsed::files) {
        return true;
    }
    decode_in_place();
    return parse_data_field() != Parsed::bad_drive;
}

}  // namespace tarnel
