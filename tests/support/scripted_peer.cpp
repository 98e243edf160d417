/*
 * Builds, parses and answers packets from the far end of a line. frame and packets_in are the two
 * directions of the packet layout, encoded and decoded those of the data field; files_in and
 * file_packets use them to go between packets and files. ScriptedPeer gathers the program's bytes
 * one at a time in take, stores each complete packet and hands it to the script, which can answer
 * through send.
 */
#include "tests/support/scripted_peer.h"

#include <memory>

namespace tarnel::test {

namespace {

constexpr char mark = 1;
constexpr char end_of_line = 13;

char printable(int value) {
    return static_cast<char>(value + 32);
}

int value_of(char c) {
    return static_cast<unsigned char>(c) - 32;
}

std::string check_of(std::string_view covered, int check_type) {
    if (check_type == 3) {
        // The CRC starts at 0 and runs low bit first; its 16 bits go out as 4, 6 and 6, so each
        // part fits a printable character.
        unsigned crc = 0;
        for (unsigned char c : covered) {
            crc ^= c;
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
            }
        }
        return {printable((crc >> 12) & 15), printable((crc >> 6) & 63), printable(crc & 63)};
    }
    unsigned sum = 0;
    for (unsigned char c : covered) {
        sum += c;
    }
    sum &= 255;
    // The top two bits of the sum are folded into the low six. For frame('B', 1, "") the covered
    // text is "#!B" with sum 134: 134 + 2 = 136, and 136 & 63 = 8 gives '('.
    return {printable((sum + ((sum & 192) >> 6)) & 63)};
}

}  // namespace

std::string frame(char type, int seq, std::string_view data, int check_type) {
    std::string covered;
    // LEN counts SEQ, TYPE, data and check, the check type doubling as the number of check
    // characters. It has to stay within 94, so with type 1 the data can be at most 91 bytes.
    covered += printable(static_cast<int>(data.size()) + 2 + check_type);
    covered += printable(seq);
    covered += type;
    covered += data;
    return std::string(1, mark) + covered + check_of(covered, check_type) + end_of_line;
}

std::vector<PeerPacket> packets_in(std::string_view bytes, int check_length) {
    std::vector<PeerPacket> packets;
    for (size_t at = bytes.find(mark); at != std::string_view::npos;
         at = bytes.find(mark, at + 1)) {
        const size_t end = bytes.find(end_of_line, at);
        // From here on body holds at least LEN, SEQ and TYPE, so body[0] to body[2] exist.
        if (end == std::string_view::npos || end - at < 4) {
            break;
        }
        const std::string_view body = bytes.substr(at + 1, end - at - 1);
        const int data_length = value_of(body[0]) - 2 - check_length;
        PeerPacket packet{body[2], value_of(body[1]), std::string()};
        // A length that does not fit the body leaves the data empty, but the packet is still kept.
        if (data_length > 0 && static_cast<size_t>(data_length) + 3 <= body.size()) {
            packet.data = std::string(body.substr(3, data_length));
        }
        packets.push_back(packet);
    }
    return packets;
}

std::string decoded(std::string_view data) {
    std::string bytes;
    for (size_t i = 0; i < data.size(); ++i) {
        int count = 1;
        // A '~' with fewer than two characters after it stands for itself. "~%#M" gives five
        // carriage returns: '%' is 37 - 32 = 5 and 'M' is 77 ^ 64 = 13.
        if (data[i] == '~' && i + 2 < data.size()) {
            count = value_of(data[i + 1]);
            i += 2;
        }
        char c = data[i];
        if (c == '#' && i + 1 < data.size()) {
            c = data[++i];
            // The eighth bit rides on the prefixed character; the rest says what it stands for.
            const char low = static_cast<char>(c & 0x7F);
            if (low != '#' && low != '~') {
                c = static_cast<char>(c ^ 64);
            }
        }
        bytes.append(count, c);
    }
    return bytes;
}

std::string encoded(std::string_view bytes) {
    std::string data;
    for (size_t i = 0; i < bytes.size();) {
        size_t run = 1;
        // 94 is the largest count one printable character can carry; a run of 100 becomes 94 and
        // 6.
        while (i + run < bytes.size() && bytes[i + run] == bytes[i] && run < 94) {
            ++run;
        }
        if (run >= 3) {
            data += '~';
            data += printable(static_cast<int>(run));
        } else {
            run = 1;
        }
        const unsigned char c = bytes[i];
        if (c < 32 || c == 127) {
            data += '#';
            data += static_cast<char>(c ^ 64);
        } else if (c == '#' || c == '~') {
            data += '#';
            data += static_cast<char>(c);
        } else {
            data += static_cast<char>(c);
        }
        i += run;
    }
    return data;
}

std::vector<SentFile> files_in(const std::vector<PeerPacket>& packets) {
    std::vector<SentFile> files;
    for (const PeerPacket& packet : packets) {
        if (packet.type == 'F') {
            files.push_back({decoded(packet.data), "", ""});
        } else if (packet.type == 'D' && !files.empty()) {
            files.back().data += decoded(packet.data);
        } else if (packet.type == 'Z' && !files.empty()) {
            files.back().end = decoded(packet.data);
        }
    }
    return files;
}

std::vector<std::string> file_packets(const std::vector<OutgoingFile>& files) {
    std::vector<std::string> packets;
    int seq = 1;
    for (const OutgoingFile& file : files) {
        packets.push_back(frame('F', seq++ % 64, encoded(file.name)));
        // Each piece is encoded on its own, so no prefix is parted from its character. At worst 40
        // bytes double to 80, which still fits LEN. An empty file gets F and Z only.
        for (size_t at = 0; at < file.contents.size(); at += 40) {
            packets.push_back(frame('D', seq++ % 64, encoded(file.contents.substr(at, 40))));
        }
        packets.push_back(frame('Z', seq++ % 64, ""));
    }
    packets.push_back(frame('B', seq % 64, ""));
    return packets;
}

std::vector<std::string> packets_sending(const std::vector<OutgoingFile>& files) {
    std::vector<std::string> packets = file_packets(files);
    packets.insert(packets.begin(), frame('S', 0, default_parameters));
    return packets;
}

ScriptedPeer::ScriptedPeer(FakeLine& line, Script script)
    : line_(line), script_(std::move(script)) {
    // The callback holds this, so the peer must stay at its address as long as the line may call
    // it.
    line_.on_write([this](uint8_t c, FakeLine&) { take(static_cast<char>(c)); });
}

void ScriptedPeer::send(char type, int seq, std::string_view data, int check_type) {
    line_.deliver(frame(type, seq, data, check_type));
}

std::string ScriptedPeer::types_received() const {
    std::string types;
    for (const PeerPacket& packet : received_) {
        types += packet.type;
    }
    return types;
}

void ScriptedPeer::take(uint8_t c) {
    // A mark starts afresh even inside a packet, dropping the unfinished one.
    if (c == mark) {
        pending_.assign(1, static_cast<char>(c));
        in_packet_ = true;
        return;
    }
    if (!in_packet_) {
        return;
    }
    pending_ += static_cast<char>(c);
    if (c != end_of_line) {
        return;
    }
    in_packet_ = false;
    const std::vector<PeerPacket> packets = packets_in(pending_, check_length_);
    if (packets.empty()) {
        return;
    }
    received_.push_back(packets.front());
    if (script_) {
        // The reference points into received_ and is good only until another packet is stored.
        script_(received_.back(), *this);
    }
}

void when_waiting(FakePc& pc, FakeLine& line, std::vector<Step> steps) {
    // Shared, so that copies of the callback advance together. The counter moves on before the
    // step runs, so no step runs twice.
    auto next = std::make_shared<size_t>(0);
    pc.on_idle([next, steps = std::move(steps), &line](FakePc& machine) {
        if (*next < steps.size() && line.waiting() == 0 && machine.keys_left() == 0) {
            steps[(*next)++]();
        }
    });
}

}  // namespace tarnel::test
