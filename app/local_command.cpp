// LOCAL: the local file and program commands under a prefix of their own.

#include <iterator>

#include "app/handlers.h"
#include "parser/parser.h"

namespace tarnel {

namespace {

// In the order of the keyword table below, whose values index this array.
constexpr Handler local_handlers[] = {
    handle_delete, handle_directory, handle_push, handle_run, handle_space,
};

constexpr KeywordEntry local_entries[] = {
    {"DELETE", 0}, {"DIRECTORY", 1}, {"PUSH", 2}, {"RUN", 3}, {"SPACE", 4},
};
static_assert(std::size(local_entries) == std::size(local_handlers));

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
    local_handlers[value]();
    return true;
}

}  // namespace tarnel
