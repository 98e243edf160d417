#include "app/command_table.h"

#include <iterator>

namespace tarnel {

namespace {

// In table order; an entry's value is its place here. C and CONNECT share a handler, and
// so do EXIT and QUIT.
constexpr Handler main_handlers[] = {
    handle_bye,       handle_connect, handle_close,  handle_connect, handle_define, handle_delete,
    handle_directory, handle_do,      handle_exit,   handle_finish,  handle_get,    handle_help,
    handle_local,     handle_log,     handle_logout, handle_push,    handle_exit,   handle_receive,
    handle_remote,    handle_run,     handle_send,   handle_server,  handle_set,    handle_show,
    handle_space,     handle_status,  handle_take,
};

constexpr KeywordEntry main_entries[] = {
    {"BYE", 0},     {"C", 1},         {"CLOSE", 2},    {"CONNECT", 3}, {"DEFINE", 4},
    {"DELETE", 5},  {"DIRECTORY", 6}, {"DO", 7},       {"EXIT", 8},    {"FINISH", 9},
    {"GET", 10},    {"HELP", 11},     {"LOCAL", 12},   {"LOG", 13},    {"LOGOUT", 14},
    {"PUSH", 15},   {"QUIT", 16},     {"RECEIVE", 17}, {"REMOTE", 18}, {"RUN", 19},
    {"SEND", 20},   {"SERVER", 21},   {"SET", 22},     {"SHOW", 23},   {"SPACE", 24},
    {"STATUS", 25}, {"TAKE", 26},
};
static_assert(std::size(main_entries) == 27 && std::size(main_handlers) == 27);

}  // namespace

const KeywordTable main_command_table = {main_entries, std::size(main_entries)};

Handler command_handler(uint16_t value) {
    return value < std::size(main_handlers) ? main_handlers[value] : nullptr;
}

// Two TABs between the names, one after DIRECTORY; two TABs end each line but the last.
const char command_summary[] =
    "\r\nBYE\t\tCLOSE\t\tCONNECT\t\tDEFINE\t\t"
    "\r\nDELETE\t\tDIRECTORY\tDO\t\tEXIT\t\t"
    "\r\nFINISH\t\tGET\t\tHELP\t\tLOCAL\t\t"
    "\r\nLOG\t\tLOGOUT\t\tPUSH\t\tQUIT\t\t"
    "\r\nRECEIVE\t\tREMOTE\t\tRUN\t\tSEND\t\t"
    "\r\nSERVER\t\tSET\t\tSHOW\t\tSPACE\t\t"
    "\r\nSTATUS\t\tTAKE$";

}  // namespace tarnel
