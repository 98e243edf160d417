#include <iterator>

#include "app/handlers.h"
#include "app/set_handlers.h"
#include "parser/parser.h"
#include "terminal/key_definitions.h"

namespace tarnel {

namespace {

// In the order of the keyword table below, whose values index this array.
constexpr Handler set_handlers[] = {
    set_baud,        set_bell,        set_block_check, set_debug,   set_default_disk,
    set_destination, set_end_of_line, set_eof,         set_escape,  set_flow_control,
    set_handshake,   set_heath19,     set_incomplete,  set_key,     set_local_echo,
    set_parity,      set_port,        set_prompt,      set_receive, set_remote,
    set_send,        set_take_echo,   set_timer,       set_warning,
};

constexpr KeywordEntry set_entries[] = {
    {"BAUD", 0},         {"BELL", 1},         {"BLOCK-CHECK-TYPE", 2}, {"DEBUG", 3},
    {"DEFAULT-DISK", 4}, {"DESTINATION", 5},  {"END-OF-LINE", 6},      {"EOF", 7},
    {"ESCAPE", 8},       {"FLOW-CONTROL", 9}, {"HANDSHAKE", 10},       {"HEATH19-EMULATION", 11},
    {"INCOMPLETE", 12},  {"KEY", 13},         {"LOCAL-ECHO", 14},      {"PARITY", 15},
    {"PORT", 16},        {"PROMPT", 17},      {"RECEIVE", 18},         {"REMOTE", 19},
    {"SEND", 20},        {"TAKE-ECHO", 21},   {"TIMER", 22},           {"WARNING", 23},
};
static_assert(std::size(set_entries) == std::size(set_handlers));

constexpr KeywordTable set_table = {set_entries, std::size(set_entries)};

constexpr char set_help[] =
    "\r\nBAUD rate"
    "\r\nBELL"
    "\r\nBLOCK-CHECK-TYPE"
    "\r\nDEBUG"
    "\r\nDEFAULT-DISK"
    "\r\nDESTINATION"
    "\r\nEND-OF-LINE character"
    "\r\nEOF CTRL-Z or NOCTRL-Z"
    "\r\nESCAPE character change"
    "\r\nFLOW-CONTROL"
    "\r\nHANDSHAKE"
    "\r\nHEATH-19"
    "\r\nINCOMPLETE file"
    "\r\nKEY"
    "\r\nLOCAL-ECHO echoing (half-duplex)"
    "\r\nPARITY type"
    "\r\nPORT for communication"
    "\r\nPROMPT"
    "\r\nRECEIVE parameter"
    "\r\nREMOTE on/off"
    "\r\nSEND parameter"
    "\r\nTAKE-ECHO"
    "\r\nTIMER"
    "\r\nWARNING$";

}  // namespace

// Only a failure to read the SET keyword fails the command: whatever the keyword's handler
// made of the rest of the line, it has shown its own messages.
bool handle_set() {
    uint16_t keyword = 0;
    if (!comnd_read_keyword(set_table, set_help, keyword)) {
        return false;
    }
    set_handlers[keyword]();
    return true;
}

}  // namespace tarnel
