// Throughput of the data-field coders (MB/s of file bytes) and of framing and parsing packets
// (packets/s). Every figure also reports the allocations made per iteration, which must be 0.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "core/process_state.h"
#include "core/repeat_prefix.h"
#include "core/settings.h"
#include "protocol/data_coding.h"
#include "protocol/packet.h"
#include "protocol/packet_frame.h"

namespace {

// Counts every call of the operator new below, whoever makes it, so a benchmark must take the
// difference around its own loop.
std::atomic<long> allocations{0};

}  // namespace

// Replaces the global operator for the whole program; the standard library's default array form
// calls it too, so vectors, strings and new[] are all counted.
void* operator new(std::size_t size) {
    ++allocations;
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

// Has to be free(), to match the malloc() in operator new; the sized form below does the same.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace tarnel;
using Bytes = std::vector<uint8_t>;

constexpr size_t file_size = 1 << 20;

// The fixed seed gives the same text on every run. A line ends once its words and blanks pass 64
// columns: at column 62, "packet" adds 7, and 69 brings a CR LF instead of a blank.
Bytes text_file() {
    static const char* const words[] = {"the",    "packet", "line", "of",   "a",
                                        "record", "file",   "sent", "host", "and",
                                        "check",  "to",     "with", "data", "program"};
    std::mt19937 random(1);
    Bytes text;
    size_t column = 0;
    while (text.size() < file_size) {
        const std::string word = words[random() % 15];
        text.insert(text.end(), word.begin(), word.end());
        column += word.size() + 1;
        if (column > 64) {
            text.push_back('\r');
            text.push_back('\n');
            column = 0;
        } else {
            text.push_back(' ');
        }
    }
    // The last word and its blank or line end can overshoot the size, so the excess is cut off,
    // even in the middle of a word.
    text.resize(file_size);
    return text;
}

// Keeps the low eight bits of each random number, so control characters and bytes with the high
// bit set occur throughout, which is what the prefixing has to work on.
Bytes binary_file() {
    std::mt19937 random(2);
    Bytes data(file_size);
    for (auto& b : data) {
        b = static_cast<uint8_t>(random());
    }
    return data;
}

// The first call builds both files, whichever kind is asked for, and they live until the program
// ends. Callers fetch their file before reading the allocation count, so building it is not
// charged to the coder.
const Bytes& file_of(int kind) {
    static const Bytes text = text_file();
    static const Bytes binary = binary_file();
    return kind == 0 ? text : binary;
}

// Read position shared with next_record(), which takes no arguments. Set source and zero
// source_next before each encoding; the vector must outlive it, since the encoder gets pointers
// into it.
const Bytes* source = nullptr;
size_t source_next = 0;

// The encoder's refill callback: it passes the next record in place, without copying, and returns
// false at the end of the file. The last record may be shorter than record_size.
bool next_record() {
    if (source_next >= source->size()) {
        return false;
    }
    const size_t n = std::min<size_t>(record_size, source->size() - source_next);
    set_encoder_source(source->data() + source_next, static_cast<int16_t>(n));
    source_next += n;
    return true;
}

// Hands the decoder the same buffer again, so each record overwrites the one before and no file is
// written.
bool drop_record() {
    set_decoder_output(process.disk_transfer_buffer, record_size);
    return true;
}

// Arguments: file kind (0 text, 1 binary), 8-bit prefixing, repeat counts.
void configure(const benchmark::State& state) {
    // The reset comes first, so that nothing from the previous benchmark carries over and the
    // choices below are not undone; the capacity is computed last, after the prefixes and the
    // packet length are set.
    reset_settings();
    settings.eight_bit_prefix = state.range(1) ? '&' : 'Y';
    repeat_prefix = state.range(2) ? '~' : 0;
    settings.send_packet_length = 94;
    compute_data_capacity();
}

// The whole file encoded as D packets; each packet's length, then its characters.
Bytes encoded_file(const Bytes& file) {
    Bytes packets;
    source = &file;
    source_next = 0;
    start_file_encoding();
    // A length of zero ends the file, so no zero length byte is ever stored.
    while (const int length = encode_data(next_record)) {
        packets.push_back(static_cast<uint8_t>(length));
        packets.insert(packets.end(), encoded_data, encoded_data + length);
    }
    return packets;
}

void label(benchmark::State& state) {
    std::string text = state.range(0) == 0 ? "text" : "binary";
    text += state.range(1) ? " 8-bit" : "";
    text += state.range(2) ? " repeat" : "";
    state.SetLabel(text);
}

// Each iteration encodes the whole file from its start, so both the source position and the
// encoder are set back inside the loop.
void BM_Encode(benchmark::State& state) {
    configure(state);
    const Bytes& file = file_of(static_cast<int>(state.range(0)));
    const long before = allocations;
    for (auto _ : state) {
        source = &file;
        source_next = 0;
        start_file_encoding();
        int characters = 0;
        while (const int length = encode_data(next_record)) {
            characters += length;
        }
        benchmark::DoNotOptimize(characters);
    }
    // Worked out before the label is made, since building that string may allocate.
    state.counters["allocs/iter"] =
        static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
    // Counts the bytes of the file, not the encoded characters, so that encoding and decoding
    // rates can be compared.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    label(state);
}

// The packets are encoded once, ahead of the count and the timed loop, under the same settings
// that decoding then uses.
void BM_Decode(benchmark::State& state) {
    configure(state);
    const Bytes& file = file_of(static_cast<int>(state.range(0)));
    const Bytes packets = encoded_file(file);
    const long before = allocations;
    for (auto _ : state) {
        start_file_decoding();
        // Steps over the length byte and its characters: a packet of 90 at offset 0 puts the next
        // length at 91.
        for (size_t at = 0; at < packets.size(); at += 1 + packets[at]) {
            decode_data(packets.data() + at + 1, packets[at], drop_record);
        }
        benchmark::DoNotOptimize(process.disk_transfer_buffer[0]);
    }
    state.counters["allocs/iter"] =
        static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
    label(state);
}

// Two values for each of three arguments, so eight runs of each coder.
void coder_arguments(benchmark::internal::Benchmark* b) {
    for (int kind : {0, 1}) {
        for (int eight_bit : {0, 1}) {
            for (int repeat : {0, 1}) {
                b->Args({kind, eight_bit, repeat});
            }
        }
    }
}

BENCHMARK(BM_Encode)->Apply(coder_arguments);
BENCHMARK(BM_Decode)->Apply(coder_arguments);

// A full D packet: the largest data field at the check type given.
void fill_data_packet(uint8_t check_type) {
    reset_settings();
    settings.block_check = check_type;
    // Leaves 91 characters at check type 1 and 89 at check type 3.
    const int length = 94 - 2 - check_type;
    for (int i = 0; i < length; ++i) {
        // Stays within the printable characters, 32 to 126. As 7 and 95 share no factor, no
        // character repeats within the field: i = 13 gives 91 and '{', i = 14 wraps to 3 and '#'.
        packet_data[i] = static_cast<uint8_t>(' ' + (i * 7) % 95);
    }
    outgoing_packet.data_length = static_cast<uint16_t>(length);
    outgoing_packet.sequence_number = 17;
}

// The same packet is framed over and over into one frame on the stack, so the loop itself needs no
// memory.
void BM_BuildPacket(benchmark::State& state) {
    fill_data_packet(static_cast<uint8_t>(state.range(0)));
    PacketFrame frame;
    const long before = allocations;
    for (auto _ : state) {
        build_packet_frame('D', frame);
        benchmark::DoNotOptimize(frame.chars[frame.length - 2]);
    }
    state.counters["allocs/iter"] =
        static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("packets, check type " + std::to_string(state.range(0)));
}

// The frame is built once, outside the timing; only the parsing is measured.
void BM_ParsePacket(benchmark::State& state) {
    fill_data_packet(static_cast<uint8_t>(state.range(0)));
    PacketFrame frame;
    build_packet_frame('D', frame);
    const long before = allocations;
    for (auto _ : state) {
        const LineVerdict verdict = parse_packet_line(frame.chars, frame.length, 0);
        benchmark::DoNotOptimize(verdict);
    }
    // Checked once after the timed loop, so that a parser rejecting the packet early is reported
    // as an error and not as a fast rate.
    if (parse_packet_line(frame.chars, frame.length, 0) != LineVerdict::good) {
        state.SkipWithError("the packet did not verify");
    }
    state.counters["allocs/iter"] =
        static_cast<double>(allocations - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("packets, check type " + std::to_string(state.range(0)));
}

BENCHMARK(BM_BuildPacket)->Arg(1)->Arg(3);
BENCHMARK(BM_ParsePacket)->Arg(1)->Arg(3);

}  // namespace

BENCHMARK_MAIN();
