// unboo: turns MSTARNEL.BOO in the current directory back into the file it carries.

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "unboo/data_decoder.h"
#include "unboo/messages.h"
#include "unboo/name_line.h"
#include "unboo/output_file.h"
#include "unboo/output_name.h"
#include "unboo/output_writer.h"
#include "unboo/time_of_day.h"

namespace {

using namespace unboo;

constexpr int exit_failed = 1;
constexpr int exit_usage = 2;
// Large reads: a system call costs as much as decoding some kilobytes.
constexpr std::size_t read_chunk_size = std::size_t{1} << 20;

// The only buffer for the boot file: lines of any length are decoded as they are read.
std::array<char, read_chunk_size> read_buffer;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void print_line(std::FILE* console, std::string_view text, std::string_view more = {}) {
    std::fprintf(console, "%.*s%.*s\n", static_cast<int>(text.size()), text.data(),
                 static_cast<int>(more.size()), more.data());
}

void report_error(std::string_view text, std::string_view more = {}) {
    print_line(stderr, text, more);
}

std::string with_reason(std::string_view name, int error) {
    return shown_name(name) + ": " + std::strerror(error);
}

// The next chunk of the boot file; empty at its end or on a read error.
std::string_view read_chunk(std::FILE* in) {
    return {read_buffer.data(), std::fread(read_buffer.data(), 1, read_buffer.size(), in)};
}

// Reads line 1; `rest` is what the last chunk read holds after it.
void read_name(std::FILE* in, NameLine& name, std::string_view& rest) {
    while (!name.complete()) {
        const std::string_view chunk = read_chunk(in);
        if (chunk.empty()) {
            name.finish();
            return;
        }
        rest = chunk.substr(name.feed(chunk));
    }
}

bool name_accepted(std::string_view name) {
    switch (check_output_name(name)) {
        case NameCheck::empty:
            report_error(no_name_text);
            return false;
        case NameCheck::not_plain:
            report_error(not_plain_name_text, shown_name(name));
            return false;
        case NameCheck::plain:
            break;
    }
    // Replacing the boot file while it is read would destroy it and the output alike.
    std::error_code unused;
    if (std::filesystem::equivalent(boot_file_name, name, unused)) {
        report_error(name_is_boot_file_text, shown_name(name));
        return false;
    }
    return true;
}

void decode_data(std::FILE* in, std::string_view rest, const OutputWriter& writer,
                 DataDecoder& decoder) {
    decoder.feed(rest);
    while (!writer.failed()) {
        const std::string_view chunk = read_chunk(in);
        if (chunk.empty()) {
            decoder.finish();
            return;
        }
        decoder.feed(chunk);
    }
}

// Decodes the data lines into the output file `name`, closes it and gives it its name.
bool write_output(std::FILE* in, std::string_view rest, OutputFile& out, const std::string& name,
                  bool& groups_dropped) {
    OutputWriter writer(out.stream());
    DataDecoder decoder(writer);
    decode_data(in, rest, writer, decoder);
    if (std::ferror(in)) {
        report_error(cannot_read_text, std::strerror(errno));
        return false;
    }
    const bool closed = out.close();
    if (writer.failed() || !closed) {
        report_error(cannot_write_text,
                     with_reason(name, writer.failed() ? writer.write_error() : errno));
        return false;
    }
    if (!out.put_in_place()) {
        report_error(cannot_create_text, with_reason(name, errno));
        return false;
    }
    groups_dropped = writer.groups_dropped();
    return true;
}

int run() {
    const std::string start_time = time_of_day_now();
    const File in(std::fopen(boot_file_name.data(), "rb"));
    if (!in) {
        report_error(cannot_open_text, std::strerror(errno));
        return exit_failed;
    }
    NameLine name_line;
    std::string_view rest;
    read_name(in.get(), name_line, rest);
    if (std::ferror(in.get())) {
        report_error(cannot_read_text, std::strerror(errno));
        return exit_failed;
    }
    if (name_line.too_long()) {
        report_error(wrong_version_text);
        return exit_failed;
    }
    const std::string name(name_line.name());
    if (!name_accepted(name)) {
        return exit_failed;
    }
    // What holds the name is replaced, a link itself and not what it points at; a directory
    // cannot be.
    std::error_code unused;
    const std::filesystem::file_status holder = std::filesystem::symlink_status(name, unused);
    if (std::filesystem::is_directory(holder)) {
        report_error(cannot_create_text, with_reason(name, EISDIR));
        return exit_failed;
    }
    const bool replacing = std::filesystem::exists(holder);
    OutputFile out(name);
    if (!out.create()) {
        report_error(cannot_create_text, with_reason(name, errno));
        return exit_failed;
    }
    if (replacing) {
        print_line(stdout, replacing_text, shown_name(name));
    }
    print_line(stdout, outputting_to_text, shown_name(name));
    bool groups_dropped = false;
    if (!write_output(in.get(), rest, out, name, groups_dropped)) {
        return exit_failed;
    }
    print_line(stdout, processing_complete_text,
               start_time + std::string(time_to_text) + time_of_day_now());
    print_line(stdout, output_in_text, shown_name(name));
    // The output lacks the dropped groups' bytes: say so to a calling script too.
    return groups_dropped ? exit_failed : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string_view word = argv[1];
        if (word == "--help" || word == "-h") {
            std::fwrite(usage_text.data(), 1, usage_text.size(), stdout);
            return 0;
        }
        report_error(no_arguments_text, word);
        return exit_usage;
    }
    return run();
}
