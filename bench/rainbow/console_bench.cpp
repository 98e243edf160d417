// Bytes a second through the Rainbow's console (parser, screen model, host filter) for text
// that scrolls and for a screen drawn by cursor addressing; keys a second through the host
// key table.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/rainbow/console_output.h"
#include "platform/rainbow/host_keys.h"

namespace {

std::string scrolling_text() {
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += "line " + std::to_string(i) + " of some program's output, quite long......\r\n";
    }
    return text;
}

// Goes to the start of each of 24 rows, erases it, and draws the row number in reverse video and a
// 50-character value. No line feed is sent, so repeated passes redraw the screen in place.
std::string addressed_screen() {
    std::string text;
    for (int row = 1; row <= 24; ++row) {
        text += "\x1b[" + std::to_string(row) + ";1H\x1b[K\x1b[7m" + std::to_string(row) +
                "\x1b[0m field value " + std::string(50, 'v');
    }
    return text;
}

// Memory and console are kept across iterations, so only the first pass starts on a new screen.
// Each byte's output overwrites that of the byte before in out.
void feed(benchmark::State& state, const std::string& bytes) {
    rainbow::ScreenMemory memory;
    rainbow::ConsoleOutput console(memory);
    uint8_t out[rainbow::ConsoleOutput::max_output];
    for (auto _ : state) {
        for (unsigned char c : bytes) {
            benchmark::DoNotOptimize(console.feed(c, out));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void ScrollingText(benchmark::State& state) {
    feed(state, scrolling_text());
}
void AddressedScreen(benchmark::State& state) {
    feed(state, addressed_screen());
}

// Consumes each key's code, so that the compiler cannot drop the parser's work as unused.
struct Discard : rainbow::KeyOut {
    void key(const rainbow::RainbowKey& key) override { benchmark::DoNotOptimize(key.code); }
};

void HostKeys(benchmark::State& state) {
    // Mixes plain letters with escape sequences of several forms. It ends in letters, so each pass
    // begins outside a sequence.
    const std::string keys = "abc\x1b[A\x1b[15~\x1bOu\x1b[1;5Q\x1b[5;2~xyz";
    rainbow::HostKeyParser parser;
    Discard out;
    for (auto _ : state) {
        for (unsigned char c : keys) {
            parser.feed(c, out);
        }
    }
    // The rate is in input bytes, not keys: ESC [ A alone is three bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

BENCHMARK(ScrollingText);
BENCHMARK(AddressedScreen);
BENCHMARK(HostKeys);

}  // namespace

BENCHMARK_MAIN();
