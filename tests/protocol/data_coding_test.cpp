/*
 * Tests the coding of file data into packet fields and back, including repeat counts and control
 * and 8-bit prefixes. The encoder pulls records from the source through next_record, and the
 * decoder pushes full buffers out through write_record into received. A last partial buffer is
 * collected by decode_packets. Settings, prefixes and coder states are globals, so each test
 * starts from a reset, and a change to prefixes or packet length is followed by
 * compute_data_capacity. The in-place coders for single packets are tested at their limits and for
 * leaving the file coders' state alone.
 */
#include "protocol/data_coding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "core/protocol_state.h"
#include "core/repeat_prefix.h"
#include "core/settings.h"
#include "protocol/packet.h"
#include "protocol/send_init.h"
#include "tests/protocol/test_machine.h"

namespace {

using namespace tarnel;
using Bytes = std::vector<uint8_t>;

Bytes bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// The file being sent, handed out in 128-byte records.
struct RecordSource {
    // Not owned: the bytes must outlive the encoding that reads them.
    const Bytes* data = nullptr;
    size_t next = 0;
    int refills = 0;
} source;

// Refills the encoder and returns false at the end of the data, leaving the encoder's source as it
// was. For 133 bytes it hands out 128, then 5, and then reports the end.
bool next_record() {
    if (source.next >= source.data->size()) {
        return false;
    }
    const size_t n = std::min<size_t>(record_size, source.data->size() - source.next);
    // The cast loses nothing, as a record holds at most 128 bytes.
    set_encoder_source(source.data->data() + source.next, static_cast<int16_t>(n));
    source.next += n;
    ++source.refills;
    return true;
}

// The file being received: whole records handed on as they fill.
Bytes received;
// Counts full buffers written during decoding; the remainder picked up at the end is not among
// them.
int flushes = 0;

// The room left tells how much is filled: 125 left of 128 means 3 bytes to take. The buffer is not
// reset here, so a second call without write_record's reset would append the same bytes again.
void take_decoded() {
    const int filled = record_size - decoder_state.bytes_left;
    received.insert(received.end(), process.disk_transfer_buffer,
                    process.disk_transfer_buffer + filled);
}

bool write_record() {
    // Must come before the reset below, which gives the decoder its full room back and with it
    // loses the count of filled bytes.
    take_decoded();
    set_decoder_output(process.disk_transfer_buffer, record_size);
    ++flushes;
    return true;
}

// Plays a record that cannot be written.
bool refuse_record() {
    return false;
}

class DataCoding : public ::testing::Test {
  protected:
    // The received bytes and the flush count are globals too and would carry over from the test
    // before.
    void SetUp() override {
        protocol_test::reset_all();
        received.clear();
        flushes = 0;
    }

    // Collects packets until the encoder returns length 0. Settings are left as the caller made
    // them, so a test can set the capacity or a prefix first.
    static std::vector<Bytes> encode_file(const Bytes& data) {
        source = RecordSource{&data};
        start_file_encoding();
        std::vector<Bytes> packets;
        while (const int length = encode_data(next_record)) {
            // Copied out at once, since every packet is delivered in the same encoded_data.
            packets.emplace_back(encoded_data, encoded_data + length);
            // Each packet carries at least one byte of the file.
            if (packets.size() > data.size()) {
                // Without this stop, an encoder that makes no progress would keep the loop running
                // and fill the memory.
                ADD_FAILURE() << "the encoder does not come to the end of the file";
                break;
            }
        }
        return packets;
    }

    // Appends to what received already holds, so a test that decodes more than once clears it in
    // between.
    static Bytes decode_packets(const std::vector<Bytes>& packets) {
        start_file_decoding();
        for (const Bytes& p : packets) {
            EXPECT_TRUE(decode_data(p.data(), static_cast<int>(p.size()), write_record));
        }
        // The decoder flushes when a further byte needs room, so the last bytes are still in the
        // buffer here, even if they fill it exactly.
        take_decoded();
        return received;
    }

    // Removes the packet borders, for tests that care about the coding and not about where packets
    // are cut.
    static Bytes joined(const std::vector<Bytes>& packets) {
        Bytes all;
        for (const Bytes& p : packets) {
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    }
};

struct EncodingRow {
    const char* what;
    Bytes plain;
    Bytes encoded;
    uint8_t eight_bit_prefix;
};

// A count is written as 32 plus its value: 3 is "#", 10 is "*", 94 is "~". So 100 letters need two
// runs, 94 and 6 ("&"). A pair stays as it is, since a coded run takes three characters. With "&"
// as 8-bit prefix, 128 becomes "&", "#", "@"; without one it is "#" and 192.
TEST_F(DataCoding, WorkedExamples) {
    const std::vector<EncodingRow> rows{
        {"letters", bytes("abc"), bytes("abc"), 'Y'},
        {"a pair", bytes("aab"), bytes("aab"), 'Y'},
        {"a run of three", bytes("aaab"), bytes("~#ab"), 'Y'},
        {"ten letters", bytes(std::string(10, 'a')), bytes("~*a"), 'Y'},
        {"100 letters", bytes(std::string(100, 'x')), bytes("~~x~&x"), 'Y'},
        {"line ends", bytes("Hello\r\n"), bytes("Hello#M#J"), 'Y'},
        {"prefix characters", bytes("#~&"), bytes("###~&"), 'Y'},
        {"eighth bit carried", {128, 129, 163}, {'#', 192, '#', 193, '#', 163}, 'Y'},
        {"8-bit prefix", {128, 129, 163}, {38, 35, 64, 38, 35, 65, 38, 35, 35}, '&'},
        {"8-bit prefix quoted", bytes("#~&"), bytes("###~#&"), '&'},
        {"four NULs", {0, 0, 0, 0}, {126, 36, 35, 64}, 'Y'},
        {"CR with eighth bit", {141}, {'#', 205}, 'Y'},
    };
    for (const EncodingRow& row : rows) {
        settings.eight_bit_prefix = row.eight_bit_prefix;
        // The capacity is derived from the settings, so it is worked out again once the prefix has
        // changed.
        compute_data_capacity();
        EXPECT_EQ(joined(encode_file(row.plain)), row.encoded) << row.what;
        received.clear();
        EXPECT_EQ(decode_packets({row.encoded}), row.plain) << row.what;
    }
}

TEST_F(DataCoding, WithoutRepeatPrefixTildeIsPlain) {
    // Zero turns off both sides of the prefix: runs are no longer shortened, and a tilde in the
    // data no longer needs quoting.
    repeat_prefix = 0;
    EXPECT_EQ(joined(encode_file(bytes("a~aaaa"))), bytes("a~aaaa"));
}

TEST_F(DataCoding, RunsNeverCrossARecord) {
    Bytes data(123, 'x');
    // 123 + 10 bytes make a record of 128 and one of 5. The run of ten is cut at the border into
    // two of five, each with count "%", which is 5 + 32.
    data.insert(data.end(), 10, 'a');  // five at the end of the first record, five after
    const Bytes encoded = joined(encode_file(data));
    const Bytes tail(encoded.end() - 6, encoded.end());
    EXPECT_EQ(tail, bytes("~%a~%a"));
    // The last call, which finds the data used up, is not counted.
    EXPECT_EQ(source.refills, 2);
}

TEST_F(DataCoding, SuspendedPairIsCompletedInTheNextPacket) {
    // Room for two characters ends the first packet between the two letters of the pair; the
    // second letter must open the next packet, neither lost nor sent twice.
    settings.data_capacity = 2;
    const auto packets = encode_file(bytes("xaab"));
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0], bytes("xa"));
    EXPECT_EQ(packets[1], bytes("ab"));
}

TEST_F(DataCoding, NewFileDropsASuspension) {
    settings.data_capacity = 2;
    const Bytes first = bytes("xaab");
    source = RecordSource{&first};
    start_file_encoding();
    // One packet is taken and no more, so the encoder stops in the middle of the pair, with its
    // repeat prefix suspended.
    ASSERT_EQ(encode_data(next_record), 2);
    EXPECT_EQ(encoder_state.active_repeat_prefix, 0);
    // A new start must bring the prefix back and forget the rest of the old record; otherwise the
    // next file would begin without run coding or with bytes of the previous one.
    start_file_encoding();
    EXPECT_EQ(encoder_state.active_repeat_prefix, '~');
    EXPECT_EQ(encoder_state.bytes_left, 0);
}

TEST_F(DataCoding, ControlZEndsTheSourceWhenAsked) {
    settings.eof_ctrl_z = 1;
    // The literal is split because "c" and "d" are hex digits and would be read as part of the
    // escape.
    const Bytes data = bytes(
        "ab\x1A"
        "cd");
    const auto packets = encode_file(data);
    // Neither the Control-Z nor what follows it is sent.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], bytes("ab"));
    EXPECT_TRUE(encoder_state.end_of_source);

    // Now 1Ah is data like any other control character: 1Ah ^ 64 is "Z", sent after the control
    // prefix.
    settings.eof_ctrl_z = 0;
    EXPECT_EQ(joined(encode_file(data)), bytes("ab#Zcd"));
}

TEST_F(DataCoding, EmptySourceReportsTheEnd) {
    const Bytes empty;
    // The first call for a record already fails, and the encoder returns 0 without making an empty
    // packet.
    EXPECT_TRUE(encode_file(empty).empty());
}

// The character after a repeat prefix is read as a count even if it is a prefix itself, so "~#a"
// is three letters. A count of zero or one outside the printable range yields the byte once. A
// field that breaks off after a prefix or count drops that unfinished piece and keeps what came
// before.
TEST_F(DataCoding, DecoderEdgeCases) {
    struct Case {
        const char* what;
        Bytes field;
        Bytes plain;
    };
    const std::vector<Case> cases{
        {"count of zero", bytes("~ a"), bytes("a")},
        {"count that looks like a prefix", bytes("~#a"), bytes("aaa")},
        {"count of 94", bytes("~~b"), Bytes(94, 'b')},
        {"count below space", {'~', 0x1F, 'c'}, bytes("c")},
        {"count of NUL", {'~', 0, 'c'}, bytes("c")},
        {"count of DEL", {'~', 127, 'c'}, bytes("c")},
        {"count with the eighth bit", {'~', '#' | 0x80, 'c'}, bytes("c")},
        {"ends after the control prefix", bytes("ab#"), bytes("ab")},
        {"ends after the repeat prefix", bytes("a~"), bytes("a")},
        {"ends after the count", bytes("a~#"), bytes("a")},
        {"quoted prefix with eighth bit", {'#', '#' | 0x80}, {'#' | 0x80}},
        {"DEL", bytes("#?"), {127}},
    };
    for (const Case& c : cases) {
        received.clear();
        EXPECT_EQ(decode_packets({c.field}), c.plain) << c.what;
    }
}

// A control prefix from "?" to "_" is the image of a control character: with "A", 01h and the
// letter itself are both sent as "AA". Every other prefix brings every byte value back.
TEST_F(DataCoding, EveryByteValueWithEveryControlPrefix) {
    Bytes every_value(256);
    for (int i = 0; i < 256; ++i) {
        every_value[i] = static_cast<uint8_t>(i);
    }
    for (int prefix = '!'; prefix <= '~'; ++prefix) {
        protocol_test::reset_all();
        settings.send_prefix = settings.receive_prefix = static_cast<uint8_t>(prefix);
        // One character cannot serve as both prefixes, so runs are off while the tilde is the
        // control prefix.
        repeat_prefix = prefix == '~' ? 0 : '~';
        compute_data_capacity();
        received.clear();
        const bool round_trip = decode_packets(encode_file(every_value)) == every_value;
        // Compared in both directions: usable_control_prefix must accept each prefix that brings
        // all 256 values back and reject each one that does not.
        EXPECT_EQ(round_trip, usable_control_prefix(static_cast<uint8_t>(prefix)))
            << static_cast<char>(prefix);
    }
    settings.send_prefix = 'A';
    EXPECT_EQ(joined(encode_file({0x01})), joined(encode_file(bytes("A"))));
}

TEST_F(DataCoding, FullBufferIsFlushedBeforeTheNextByte) {
    start_file_decoding();
    // "~" as a count is 126 - 32 = 94 and "B" is 66 - 32 = 34, which fills the buffer to the last
    // byte.
    const Bytes exactly_128 = bytes("~~a~Ba");  // 94 + 34
    ASSERT_TRUE(decode_data(exactly_128.data(), 6, write_record));
    // A full buffer alone does not cause a flush; the next byte does. Whoever ends a file must
    // therefore write out what is left, even a complete record.
    EXPECT_EQ(flushes, 0);
    EXPECT_EQ(decoder_state.bytes_left, 0);
    const Bytes one_more = bytes("b");
    ASSERT_TRUE(decode_data(one_more.data(), 1, write_record));
    EXPECT_EQ(flushes, 1);
    // The 129th byte went into the emptied buffer, so it is not yet in received.
    EXPECT_EQ(decoder_state.bytes_left, 127);
    EXPECT_EQ(received, Bytes(128, 'a'));
}

TEST_F(DataCoding, FailingFlushFailsTheDecoding) {
    start_file_decoding();
    // Two runs of 94 make 188 bytes, more than the buffer holds, so a flush is needed in the
    // middle of the second run.
    const Bytes field = bytes("~~a~~a");
    EXPECT_FALSE(decode_data(field.data(), static_cast<int>(field.size()), refuse_record));
}

TEST_F(DataCoding, StartFileDecodingClearsTheWarningMark) {
    protocol_state.nonascii_warned = 1;
    start_file_decoding();
    EXPECT_EQ(protocol_state.nonascii_warned, 0);
    // Output starts again at the beginning of the buffer, where take_decoded reads from.
    EXPECT_EQ(decoder_state.output, process.disk_transfer_buffer);
}

// The field is replaced by its coded form, which can be longer: the quoted "#" makes 11 characters
// out of 10.
TEST_F(DataCoding, EncodeInPlaceKeepsWhatFits) {
    const std::string name = "FILE#1.TXT";
    std::copy(name.begin(), name.end(), packet_data);
    encode_in_place(static_cast<int>(name.size()));
    EXPECT_EQ(Bytes(packet_data, packet_data + outgoing_packet.data_length), bytes("FILE##1.TXT"));

    settings.data_capacity = 5;
    // 40 equal characters still fit into a room of 5, as they shrink to one run: "H" is 72, or 40
    // + 32, and CR is "#M".
    std::fill(packet_data, packet_data + 40, '\r');
    encode_in_place(40);
    EXPECT_EQ(Bytes(packet_data, packet_data + outgoing_packet.data_length), bytes("~H#M"));
    std::fill(packet_data, packet_data + 40, 'z');
    // Alternating letters leave no run to shorten, so just the first five fit and the rest is
    // dropped.
    for (int i = 0; i < 40; i += 2) {
        packet_data[i] = 'y';
    }
    encode_in_place(40);
    EXPECT_EQ(outgoing_packet.data_length, 5);
}

TEST_F(DataCoding, InPlaceCodersLeaveTheFileCodersAlone) {
    const Bytes data(300, 'q');
    source = RecordSource{&data};
    start_file_encoding();
    ASSERT_GT(encode_data(next_record), 0);
    // A copy of the state in the middle of a file: the position and the bytes left must survive
    // coding another packet in place, or the file would go on from the wrong byte.
    const EncoderState before = encoder_state;
    packet_data[0] = 'D';
    encode_in_place(1);
    EXPECT_EQ(encoder_state.input, before.input);
    EXPECT_EQ(encoder_state.bytes_left, before.bytes_left);

    start_file_decoding();
    const Bytes field = bytes("abc");
    ASSERT_TRUE(decode_data(field.data(), 3, write_record));
    std::copy(field.begin(), field.end(), packet_data);
    incoming_packet.data_length = 3;
    decode_in_place();
    // 128 - 3: the three bytes of the file count, the three decoded in place do not.
    EXPECT_EQ(decoder_state.bytes_left, 125);
}

TEST_F(DataCoding, DecodeInPlaceHoldsAtMost128Bytes) {
    // Decodes to 94 + 94 = 188 bytes, of which 128 are kept. The zero stored behind them is not
    // part of the length.
    const Bytes field = bytes("~~a~~a");
    std::copy(field.begin(), field.end(), packet_data);
    incoming_packet.data_length = static_cast<uint16_t>(field.size());
    decode_in_place();
    EXPECT_EQ(incoming_packet.data_length, holding_buffer_size);
    EXPECT_EQ(packet_data[holding_buffer_size], 0);

    // With length zero the buffer is left untouched; not even a closing zero is put in.
    incoming_packet.data_length = 0;
    packet_data[0] = '#';
    decode_in_place();
    EXPECT_EQ(packet_data[0], '#');
}

Bytes random_bytes(std::mt19937& random, size_t n, int kind) {
    Bytes data(n);
    for (size_t i = 0; i < n; ++i) {
        switch (kind) {
            case 0:  // binary
                data[i] = static_cast<uint8_t>(random());
                break;
            case 1:  // text with line ends
                data[i] = random() % 40 == 0 ? '\n' : static_cast<uint8_t>(' ' + random() % 95);
                break;
            case 2:  // runs of all lengths, prefixes among them
                // Seven times in eight the previous byte is repeated, which gives runs of varied
                // length. The first byte has no predecessor, hence the check of i. The literal's
                // six characters include a zero byte.
                data[i] = i > 0 && random() % 8 != 0
                              ? data[i - 1]
                              : static_cast<uint8_t>("#~&a\0\xff"[random() % 6]);
                break;
            default:  // one byte throughout
                data[i] = 'r';
        }
    }
    return data;
}

// 48 combinations draw on one seeded generator, so each gets its own data and packet length, and a
// change in the order of the draws changes all later cases.
TEST_F(DataCoding, RoundTripsForEveryPrefixCombination) {
    std::mt19937 random(2024);
    for (const uint8_t eight_bit : {'Y', 'N', '&'}) {
        for (const uint8_t repeat : {uint8_t{0}, uint8_t{'~'}}) {
            for (int kind = 0; kind < 4; ++kind) {
                for (const uint8_t check : {1, 3}) {
                    protocol_test::reset_all();
                    settings.eight_bit_prefix = eight_bit;
                    repeat_prefix = repeat;
                    settings.block_check = check;
                    // Packet lengths from 20 to 94.
                    settings.send_packet_length = static_cast<uint8_t>(20 + random() % 75);
                    compute_data_capacity();
                    const Bytes data = random_bytes(random, 1 + random() % 1500, kind);
                    const auto packets = encode_file(data);
                    // The coded field must leave room for the rest of the packet: a length of 94
                    // with a one-character check allows 88 characters, a length of 20 with three
                    // allows 12.
                    const size_t limit = settings.send_packet_length - 5u - check;
                    for (const Bytes& p : packets) {
                        ASSERT_LE(p.size(), limit);
                        // With an 8-bit prefix in use, nothing outside the printable range may
                        // appear; without one, the eighth bit travels in the character itself.
                        if (eight_bit == '&') {
                            ASSERT_TRUE(std::all_of(p.begin(), p.end(),
                                                    [](uint8_t c) { return c >= 32 && c <= 126; }));
                        }
                    }
                    received.clear();
                    ASSERT_EQ(decode_packets(packets), data)
                        << "8-bit " << eight_bit << " repeat " << int(repeat) << " kind " << kind
                        << " length " << int(settings.send_packet_length);
                }
            }
        }
    }
}

TEST_F(DataCoding, RoundTripsForEveryPacketRoom) {
    std::mt19937 random(99);
    const Bytes data = random_bytes(random, 700, 2);
    for (int room = 1; room <= 87; ++room) {
        // Set directly, not computed from a packet length, to reach rooms down to a single
        // character.
        settings.data_capacity = static_cast<uint8_t>(room);
        const auto packets = encode_file(data);
        for (const Bytes& p : packets) {
            // A coded unit is not cut, so it may run past the room. The longest has five
            // characters, repeat prefix, count, 8-bit prefix, control prefix and the character;
            // begun in the last free place it exceeds the room by four.
            ASSERT_LE(p.size(), room + 4u);
        }
        received.clear();
        ASSERT_EQ(decode_packets(packets), data) << room;
    }
}

}  // namespace
