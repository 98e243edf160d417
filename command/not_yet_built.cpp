// Commands that are recognised and dispatched but not built yet. Each answers
// "?Not implemented yet" and fails; a command's function leaves this file when it is built.

#include "command/handlers.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

bool not_implemented_yet() {
    dos::display_string("\r\n?Not implemented yet$");  // 09h
    return false;
}

}  // namespace

bool handle_bye() {
    return not_implemented_yet();
}
bool handle_finish() {
    return not_implemented_yet();
}
bool handle_get() {
    return not_implemented_yet();
}
bool handle_logout() {
    return not_implemented_yet();
}
bool handle_remote() {
    return not_implemented_yet();
}
bool handle_server() {
    return not_implemented_yet();
}

}  // namespace tarnel
