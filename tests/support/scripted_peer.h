#pragma once
// The far end of COM1 for the server tests: it reads the packets the program writes and
// answers them as a script says, building its own packets with the block checks worked out
// here (types 1 and 3), so the tests do not lean on the program's framing.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fake_pc.h"

namespace tarnel::test {

struct PeerPacket {
    char type = 0;
    int seq = 0;
    std::string data;
};

// A whole packet on the line: mark, LEN, SEQ, TYPE, data, check, carriage return.
std::string frame(char type, int seq, std::string_view data, int check_type = 1);

// The packets in bytes the program wrote, each read with check_length check characters.
std::vector<PeerPacket> packets_in(std::string_view bytes, int check_length = 1);

// Undoes the control prefix "#" and the repeat prefix "~" (no 8-bit prefixing).
std::string decoded(std::string_view data);
// Prefixes control characters, "#" and "~" and compresses runs of three or more.
std::string encoded(std::string_view bytes);

// A file as the packets of its sender carried it.
struct SentFile {
    std::string header;  // the name in the F packet, decoded
    std::string data;
    std::string end;  // the data of the Z packet, decoded

    bool operator==(const SentFile&) const = default;
};

// The files in the packets a sender wrote, as the receiver sees them.
std::vector<SentFile> files_in(const std::vector<PeerPacket>& packets);

// A file as a sender has it.
struct OutgoingFile {
    std::string name;
    std::string contents;
};

// A sender's packets for files after its Send-Init, numbered from 1: F, then D packets of 40
// bytes of the file at most, and Z for each file; then B.
std::vector<std::string> file_packets(const std::vector<OutgoingFile>& files);
// The Send-Init with the default parameters, then the file packets.
std::vector<std::string> packets_sending(const std::vector<OutgoingFile>& files);

// The nine Send-Init fields with every default: the peer takes what it is offered.
inline constexpr std::string_view default_parameters = "~- @-#Y1~";

class ScriptedPeer {
  public:
    using Script = std::function<void(const PeerPacket&, ScriptedPeer&)>;

    // Reads what the program writes on line; script answers each packet.
    ScriptedPeer(FakeLine& line, Script script);

    // Queues a packet for the program to read.
    void send(char type, int seq, std::string_view data = {}, int check_type = 1);
    void send_raw(std::string_view bytes) { line_.deliver(bytes); }

    // Every packet the program wrote, in order.
    const std::vector<PeerPacket>& received() const { return received_; }
    std::string types_received() const;
    // Check characters expected on the program's packets from now on.
    void set_check_length(int length) { check_length_ = length; }

    FakeLine& line() { return line_; }

  private:
    void take(uint8_t c);

    FakeLine& line_;
    Script script_;
    std::string pending_;
    bool in_packet_ = false;
    int check_length_ = 1;
    std::vector<PeerPacket> received_;
};

// Steps run one at a time whenever the program waits with nothing left to read on the line or
// the keyboard: the next packet of a client, or keys typed.
using Step = std::function<void()>;
void when_waiting(FakePc& pc, FakeLine& line, std::vector<Step> steps);

}  // namespace tarnel::test
