/*
 * Parses a specification into the shared local_files.file, asks again when it covers every file,
 * and searches before deleting so that a specification without a match gets its own message. A
 * failed parse returns false; finding no file still counts as success.
 */
#include <algorithm>
#include <iterator>

#include "app/handlers.h"
#include "app/local_files.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"

namespace tarnel {

LocalFiles local_files;

namespace {

enum Answer : uint16_t { answer_no = 0, answer_yes = 1 };
constexpr KeywordEntry yes_no_entries[] = {{"NO", answer_no}, {"YES", answer_yes}};
constexpr KeywordTable yes_no_table = {yes_no_entries, std::size(yes_no_entries)};

enum class Erase { no, yes, failed };

bool names_every_file(const dos::Fcb& fcb) {
    auto is_wild = [](char c) { return c == '?'; };
    return std::all_of(fcb.name, fcb.name + 8, is_wild) &&
           std::all_of(fcb.extension, fcb.extension + 3, is_wild);
}

// An invalid or empty answer brings the question again through the parser's restart.
Erase ask_really_erase() {
    return at_prompt("Really erase *.*? $", [] {
        uint16_t answer = answer_no;
        if (!comnd_read_keyword(yes_no_table, nullptr, answer) || !comnd_read_confirm()) {
            return Erase::failed;
        }
        return answer == answer_yes ? Erase::yes : Erase::no;
    });
}

}  // namespace

bool handle_delete() {
    dos::Fcb& fcb = local_files.file;
    // DIRECTORY raises this shared flag while it parses, to accept an empty field; DELETE needs it
    // clear.
    parser_flags.empty_field_allowed = 0;
    if (!comnd_read_file(fcb, " File specification (possibly wild) $") || !comnd_read_confirm()) {
        return false;
    }
    if (names_every_file(fcb)) {
        const Erase erase = ask_really_erase();
        if (erase != Erase::yes) {
            // NO is a completed command and gives true; only a failed answer gives false.
            return erase == Erase::no;
        }
    }
    if (dos::search_first(fcb) != 0) {                  // 11h
        dos::display_string("\r\nFile(s) not found$");  // 09h
        return true;
    }
    dos::delete_file(fcb);                       // 13h
    dos::display_string("\r\nFile(s) erased$");  // 09h
    return true;
}

}  // namespace tarnel
