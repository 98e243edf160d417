#pragma once
// The STATUS table as the tests expect it: the items in pairs, and the text they make.

#include <string>
#include <utility>
#include <vector>

namespace tarnel::test {

using StatusItems = std::vector<std::pair<std::string, std::string>>;

// A line a pair: one blank, the left item padded to 40 characters, the right item, CR LF; then
// the blank that ends the table.
inline std::string status_lines(const StatusItems& items) {
    std::string text;
    for (const auto& [left, right] : items) {
        text += " " + left + std::string(40 - left.size(), ' ') + right + "\r\n";
    }
    return text + " ";
}

// The items on the defaults, with the rate unknown and drive A current. Whether HEATH-19
// emulation is on after start-up is the build's choice.
inline StatusItems default_status_items(bool heath19_on) {
    return {
        {heath19_on ? "HEATH-19 emulation On" : "HEATH-19 emulation Off", "Local echo Off"},
        {"Baud rate is unknown", "Parity NONE"},
        {"Escape character: ^]", "Session logging Off"},
        {"Flow control: XON/XOFF ", "Handshake used: none"},
        {"File destination: DISK", "Default disk: A:"},
        {"Warning On", "Ring bell after transfer"},
        {"Discard incomplete file", "EOF mode: NOCTRL-Z"},
        {"Send cntrl char prefix: #", "Receive cntrl char prefix: #"},
        {"Receive start-of-packet char: ^A", "Send start-of-packet char: ^A"},
        {"Receive timeout (seconds): 13", "Send timeout (seconds): 8"},
        {"Receive packet size: 94", "Send packet size: 80"},
        {"# of send pad chars: 0", "# of receive pad chars: 0"},
        {"Timer Off", "8-bit quoting done only on request"},
        {"End-of-line character: ^M", "Block check used: 1-CHARACTER-CHECKSUM"},
        {"Communications port: 1", "Debug mode Off"},
    };
}

}  // namespace tarnel::test
