// A tiny program on the emulated PC for the tests of the runner: what it does is chosen by
// its command tail.
//   wait      shows "ready" and reads keys with echo (01h) until it is ended
//   throw     shows "ready", reads a key, then fails with an exception
//   exit N    shows "ready", reads a key, and ends with exit code N (4Ch)

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/pc.h"

namespace {

std::string command_tail() {
    const auto& psp = dos::program_segment_prefix();
    return std::string(reinterpret_cast<const char*>(psp.command_tail) + 1, psp.command_tail[0]);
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
    if (tail.rfind("exit ", 0) == 0) {
        dos::read_char_raw();                                               // 07h
        dos::terminate(static_cast<uint8_t>(std::atoi(tail.c_str() + 5)));  // 4Ch
    }
}

}  // namespace

int main(int argc, char** argv) {
    return dos::run_pc(argc, argv, probe);
}
