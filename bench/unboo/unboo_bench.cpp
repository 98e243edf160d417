// Decoding speed and memory of the boot-file decoder on large generated boot files.
//
//   unboo_bench [MEGABYTES]   (default 100: the size of each boot file decoded)
//
// Runs the real program on a small boot file and on one of that size and reports its time
// and peak memory, then the decoder's speed in memory, on normal lines and on one huge
// line. The large file is decoded several times, each run beside a plain copy of the same
// boot file (1 MiB reads and writes into a new file) made just before it, so that a loaded
// machine shows in both figures alike.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "unboo/data_decoder.h"

namespace {

namespace fs = std::filesystem;

constexpr double megabyte = 1e6;
constexpr std::size_t block_bytes = 1 << 20;  // generated once, then repeated
constexpr std::size_t items_per_line = 19;
constexpr std::size_t read_chunk_size = 64 * 1024;
constexpr std::size_t copy_block_size = 1 << 20;
constexpr int file_to_file_runs = 5;
constexpr double target_mb_per_second = 250;

char char_of(unsigned value) {
    return static_cast<char>('0' + value);
}

// Encoded lines as an executable gives them: mostly groups of random bytes, now and then a
// stretch of zero bytes written as a run.
std::string make_block(bool line_ends) {
    std::mt19937 random(1);
    std::string block;
    std::size_t items_on_line = 0;
    while (block.size() < block_bytes) {
        if (random() % 16 == 0) {
            block += '~';
            block += char_of(1 + random() % 78);
        } else {
            for (int i = 0; i < 4; ++i) {
                block += char_of(random() % 64);
            }
        }
        if (line_ends && ++items_on_line == items_per_line) {
            block += "\r\n";
            items_on_line = 0;
        }
    }
    if (line_ends) {
        block += "\r\n";
    }
    return block;
}

class CountingEvents final : public unboo::DecodeEvents {
  public:
    void decoded(std::span<const std::uint8_t> bytes) override { bytes_out += bytes.size(); }
    void null_run(int) override {}
    void cut_group(std::uint64_t) override {}

    std::uint64_t bytes_out = 0;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long own_peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void print_figures(const char* what, double in_bytes, double out_bytes, double seconds) {
    std::printf("%-34s %7.1f MB in %7.1f MB out %7.1f MB/s in %7.1f MB/s out", what,
                in_bytes / megabyte, out_bytes / megabyte, in_bytes / megabyte / seconds,
                out_bytes / megabyte / seconds);
}

// Feeds `block` again and again, in read-sized chunks, until `total` bytes have gone in.
void decode_in_memory(const char* what, const std::string& block, std::size_t total) {
    CountingEvents events;
    unboo::DataDecoder decoder(events);
    const long rss_before = own_peak_rss_kb();
    std::size_t fed = 0;
    const auto start = std::chrono::steady_clock::now();
    while (fed < total) {
        const std::string_view all(block);
        for (std::size_t at = 0; at < all.size(); at += read_chunk_size) {
            decoder.feed(all.substr(at, read_chunk_size));
        }
        fed += block.size();
    }
    decoder.finish();
    const double seconds = seconds_since(start);
    print_figures(what, static_cast<double>(fed), static_cast<double>(events.bytes_out), seconds);
    std::printf("  peak RSS %ld -> %ld KB\n", rss_before, own_peak_rss_kb());
}

// A boot file of about `total` bytes, written from a small block so that it costs no memory.
void write_boot_file(const fs::path& path, std::size_t total) {
    std::string block;
    std::mt19937 random(2);
    while (block.size() < 64 * 1024) {
        for (std::size_t i = 0; i < 4 * items_per_line; ++i) {
            block += char_of(random() % 64);
        }
        block += random() % 4 == 0 ? "~~\r\n" : "\r\n";
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("TARNEL.EXE\r\n", file);
    for (std::size_t written = 0; written < total; written += block.size()) {
        std::fwrite(block.data(), 1, block.size(), file);
    }
    std::fclose(file);
}

struct ProgramRun {
    int status;
    double seconds;
    long peak_rss_kb;
};

// The real program in `dir`, its console sent to /dev/null (a run makes one line each).
// Forked, not spawned, so that its peak memory is its own or at most this process's.
ProgramRun run_program(const fs::path& dir) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null_device = open("/dev/null", O_WRONLY);
        if (chdir(dir.c_str()) == 0 && dup2(null_device, STDOUT_FILENO) >= 0) {
            execl(UNBOO_EXECUTABLE, "unboo", static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = -1;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {status, seconds_since(start), usage.ru_maxrss};
}

fs::path make_bench_dir() {
    const fs::path dir =
        fs::temp_directory_path() / ("unboo-bench-" + std::to_string(std::random_device()()));
    fs::create_directories(dir);
    return dir;
}

void decode_with_program(const char* what, std::size_t total) {
    const fs::path dir = make_bench_dir();
    write_boot_file(dir / "MSTARNEL.BOO", total);
    const long bench_rss = own_peak_rss_kb();
    const ProgramRun run = run_program(dir);
    const fs::path out = dir / "TARNEL.EXE";
    print_figures(what, static_cast<double>(fs::file_size(dir / "MSTARNEL.BOO")),
                  fs::exists(out) ? static_cast<double>(fs::file_size(out)) : 0, run.seconds);
    std::printf("  peak RSS %ld KB (this process: %ld KB), exit status %d\n", run.peak_rss_kb,
                bench_rss, run.status);
    fs::remove_all(dir);
}

// The floor: `from` copied into a new file `to` with plain reads and writes of 1 MiB.
double copy_seconds(const fs::path& from, const fs::path& to) {
    std::vector<char> block(copy_block_size);
    const auto start = std::chrono::steady_clock::now();
    const int in = open(from.c_str(), O_RDONLY);
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    for (ssize_t got; (got = read(in, block.data(), block.size())) > 0;) {
        if (write(out, block.data(), static_cast<std::size_t>(got)) != got) {
            std::perror("copy");
            std::exit(1);
        }
    }
    close(out);
    close(in);
    return seconds_since(start);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each run: the copy, then the program; MB/s of the boot file read.
void decode_file_to_file(std::size_t total) {
    const fs::path dir = make_bench_dir();
    const fs::path boot_file = dir / "MSTARNEL.BOO";
    write_boot_file(boot_file, total);
    const double in_mb = static_cast<double>(fs::file_size(boot_file)) / megabyte;
    std::vector<double> floor_rates;
    std::vector<double> program_rates;
    for (int n = 1; n <= file_to_file_runs; ++n) {
        floor_rates.push_back(in_mb / copy_seconds(boot_file, dir / "COPY.OUT"));
        fs::remove(dir / "COPY.OUT");
        const ProgramRun run = run_program(dir);
        const double out_mb = static_cast<double>(fs::file_size(dir / "TARNEL.EXE")) / megabyte;
        fs::remove(dir / "TARNEL.EXE");
        program_rates.push_back(in_mb / run.seconds);
        std::printf(
            "file to file, run %d: %.1f MB in, %.1f MB out, %7.1f MB/s in (copy floor "
            "%7.1f MB/s), peak RSS %ld KB, exit status %d\n",
            n, in_mb, out_mb, program_rates.back(), floor_rates.back(), run.peak_rss_kb,
            run.status);
    }
    const double program = median(program_rates);
    const double floor = median(floor_rates);
    std::printf(
        "unboo program, file to file, median of %d: %.1f MB/s in, target %.0f MB/s; "
        "copy floor %.1f MB/s (program at %.0f%% of it)\n",
        file_to_file_runs, program, target_mb_per_second, floor, 100 * program / floor);
    fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 100;
    const auto total = static_cast<std::size_t>(megabytes * megabyte);
    // The program runs first, while this process is still small.
    decode_with_program("unboo program, 1 MB file", 1000000);
    decode_file_to_file(total);
    decode_in_memory("decoder, lines of 19 items", make_block(true), total);
    decode_in_memory("decoder, one huge line", make_block(false), total);
    return 0;
}
