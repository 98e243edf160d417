// A tiny program on the emulated PC for the tests of the runner: what it does is chosen by
// its command tail.
//   wait      shows "ready" and reads keys with echo (01h) until it is ended
//   throw     shows "ready", reads a key, then fails with an exception
//   exit N    shows "ready", reads a key, and ends with exit code N (4Ch)
//   relay     shows "ready", then shows what COM1 receives and sends it the keys typed,
//             until Control-] is typed
//   port      shows "open" or "none" for 3Dh of COM1

#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/pc.h"

namespace {

std::string command_tail() {
    const auto& psp = dos::program_segment_prefix();
    return std::string(reinterpret_cast<const char*>(psp.command_tail) + 1, psp.command_tail[0]);
}

constexpr uint8_t relay_end_key = 0x1D;

void relay() {
    for (;;) {
        if (dos::input_ready(dos::aux_handle).value) {  // 44h/06h
            uint8_t c;
            dos::read_handle(dos::aux_handle, &c, 1);  // 3Fh
            dos::display_char(c);                      // 02h
        }
        std::optional<uint8_t> key = dos::direct_console_input();  // 06h
        if (key == relay_end_key) {
            return;
        }
        if (key) {
            dos::write_handle(dos::aux_handle, &*key, 1);  // 40h
        }
    }
}

void probe() {
    std::string tail = command_tail();
    dos::display_string("ready\r\n$");  // 09h
    if (tail == "wait") {
        for (;;) {
            dos::read_char_echo();  // 01h
        }
    }
    if (tail == "throw") {
        dos::read_char_raw();  // 07h
        throw std::runtime_error("probe failure");
    }
    if (tail == "relay") {
        relay();
    }
    if (tail == "port") {
        dos::display_string(dos::open_handle("COM1", dos::access_read_write).ok()  // 3Dh
                                ? "open$"
                                : "none$");  // 09h
    }
    if (tail.rfind("exit ", 0) == 0) {
        dos::read_char_raw();                                               // 07h
        dos::terminate(static_cast<uint8_t>(std::atoi(tail.c_str() + 5)));  // 4Ch
    }
}

}  // namespace

int main(int argc, char** argv) {
    return dos::run_pc(argc, argv, probe);
}
