#include <cstring>

#include "app/handlers.h"
#include "app/local_files.h"
#include "app/local_program.h"
#include "core/process_state.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "platform/dos/listing_line.h"

namespace tarnel {

namespace {

constexpr char dir_operator[] = " /c dir ";

// The interpreter lists the files: COMSPEC, " /c dir " and the user's text as its arguments.
bool list_with_interpreter() {
    char text[work_buffer_size];
    const size_t comspec_length = std::strlen(process.comspec_value);
    std::memcpy(text, process.comspec_value, comspec_length);
    std::memcpy(text + comspec_length, dir_operator, sizeof dir_operator - 1);
    const size_t prefix = comspec_length + sizeof dir_operator - 1;
    uint8_t count = 0;
    // One place stays for the carriage return that ends the program's text.
    if (!comnd_read_text(reinterpret_cast<uint8_t*>(text + prefix), sizeof text - prefix - 1,
                         " File specification (possibly wild) with optional path name $", count)) {
        return false;
    }
    run_program(text, prefix + count);
    return true;
}

void show_line(const char* line, size_t length) {
    // Character by character: a name may hold a "$".
    for (size_t i = 0; i < length; ++i) {
        dos::display_char(static_cast<uint8_t>(line[i]));  // 02h
    }
}

void show_found_file() {
    dos::Fcb& file = local_files.file;
    std::memcpy(&file, process.disk_transfer_buffer, sizeof file);
    if (dos::open_file(file) != 0) {  // 0Fh
        return;
    }
    char line[dos::listing_line_size];
    show_line(line, dos::listing_line(file, line));
    dos::close_file(file);  // 10h
}

// DOS 1 has no interpreter to ask: the files are listed here through file control blocks.
bool list_by_search() {
    struct EmptyFieldAllowed {
        EmptyFieldAllowed() { parser_flags.empty_field_allowed = 1; }
        ~EmptyFieldAllowed() { parser_flags.empty_field_allowed = 0; }
    };
    parser_flags.wildcard_seen = 0;
    {
        EmptyFieldAllowed allowed;
        if (!comnd_read_file(local_files.file,
                             " File spec (possibly wild) or confirm with carriage return$") ||
            !comnd_read_confirm()) {
            return false;
        }
    }
    if (dos::search_first(local_files.file) != 0) {     // 11h
        dos::display_string("\r\nFile(s) not found$");  // 09h
        return true;
    }
    for (;;) {
        local_files.search = local_files.file;
        show_found_file();
        if (!parser_flags.wildcard_seen) {
            return true;
        }
        local_files.file = local_files.search;
        if (dos::search_next(local_files.file) != 0) {  // 12h
            return true;
        }
    }
}

}  // namespace

bool handle_directory() {
    return process.dos_major != 0 ? list_with_interpreter() : list_by_search();
}

}  // namespace tarnel
