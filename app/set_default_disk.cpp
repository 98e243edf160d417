#include "app/set_handlers.h"
#include "core/settings.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

constexpr char drive_help[] = "\r\nDefault disk drive to use, such as A:$";
constexpr char invalid_drive_message[] = "\r\nInvalid drive specification$";

}  // namespace

// An empty specification is accepted by the parser so that it reaches the drive check below.
// Whether a drive was named is judged by the block itself: the parser's drive flag may still
// stand from an earlier command.
bool set_default_disk() {
    dos::Fcb fcb = {};
    parser_flags.empty_field_allowed = 1;
    const bool read = comnd_read_file(fcb, drive_help);
    parser_flags.empty_field_allowed = 0;
    if (!read || !comnd_read_confirm()) {
        return false;
    }
    if (parser_flags.name_given || fcb.drive == 0) {
        dos::display_string(invalid_drive_message);  // 09h
        return false;
    }
    settings.default_drive = fcb.drive;
    dos::select_disk(static_cast<uint8_t>(fcb.drive - 1));  // 0Eh
    return true;
}

}  // namespace tarnel
