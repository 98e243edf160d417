// LOCAL: the local file and program commands under a prefix of their own.

#include <iterator>

#include "command/command_table.h"
#include "command/parser.h"

namespace tarnel {

namespace {

// The values are those of the main-table entries of the same names.
constexpr KeywordEntry local_entries[] = {
    {"DELETE", 5}, {"DIRECTORY", 6}, {"PUSH", 15}, {"RUN", 19}, {"SPACE", 24},
};
constexpr KeywordTable local_table = {local_entries, std::size(local_entries)};

constexpr char local_help[] =
    "\r\nDELETE file"
    "\r\nDIRECTORY [filespec]"
    "\r\nSPACE remaining on current disk"
    "\r\nRUN program"
    "\r\nPUSH to command interpreter$";

}  // namespace

// A sub-command that fails shows only its own messages: LOCAL succeeds whatever it returns.
bool handle_local() {
    uint16_t value = 0;
    if (!comnd_read_keyword(local_table, local_help, value)) {
        return false;
    }
    command_handler(value)();
    return true;
}

}  // namespace tarnel
