// Arbitrary requests from a client on the line to SERVER: nothing a client sends may crash the
// server or overrun a buffer, and server mode always comes to an end.
//
// The input is a list of lines. A line that starts with "!" goes on the line as it stands;
// any other line is a well-framed packet whose first byte is its type and the rest its data,
// so that every served type is reached with any data field.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/scripted_peer.h"
#include "tests/support/server_fixture.h"

namespace {

using namespace tarnel;
using namespace tarnel::test;

constexpr size_t longest_data = 91;
// One for a transfer still running, one for the wait after it: then the main prompt has them.
constexpr int control_c_presses = 3;

std::vector<std::string> client_lines(std::string_view input) {
    std::vector<std::string> lines;
    for (size_t start = 0; start <= input.size();) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) {
            end = input.size();
        }
        const std::string_view line = input.substr(start, end - start);
        if (!line.empty() && line[0] == '!') {
            lines.push_back(std::string(line.substr(1)) + "\r");
        } else if (!line.empty()) {
            lines.push_back(frame(line[0], 0, line.substr(1, longest_data)));
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FakePc pc;
    pc.write_file("FOO.TXT", "foo\r\n");
    pc.write_file("A#B.TXT", std::string(300, 'x'));
    reset_records();
    const std::vector<std::string> lines =
        client_lines(std::string_view(reinterpret_cast<const char*>(data), size));
    size_t next = 0;
    int presses = 0;
    // Once the client has said everything, Control-C ends whatever waits, and server mode.
    pc.on_idle([&](FakePc& machine) {
        if (machine.com1().waiting() != 0 || machine.keys_left() != 0) {
            return;
        }
        if (next < lines.size()) {
            machine.com1().deliver(lines[next++]);
        } else if (presses < control_c_presses) {
            ++presses;
            machine.type("\x03");
        }
    });
    pc.type("server\r");
    pc.run(program_main);
    return 0;
}
