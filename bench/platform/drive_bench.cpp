// Prints what the emulated DOS spends on the calls a wildcard SEND makes for each file of a
// directory (search next 12h, open 0Fh, size 23h, the reads 14h, close 10h), in a directory
// of few files and in one of many, a tenth of them with names that are no 8.3 names. The
// directories are dated back, as a user's directory that nothing is writing to is.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/pc.h"
#include "platform/host/posix_host.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int file_bytes = 300;

std::string make_directory(int files) {
    char pattern[] = "/tmp/drive_bench.XXXXXX";
    const std::string directory = ::mkdtemp(pattern);
    const std::string contents(file_bytes, 'x');
    for (int i = 0; i < files; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, i % 10 == 9 ? "long file name %05d.text" : "F%05d.DAT", i);
        const int fd = ::open((directory + "/" + name).c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0 || ::write(fd, contents.data(), contents.size()) < 0) {
            std::perror(name);
            std::exit(1);
        }
        ::close(fd);
    }
    const struct timespec a_minute_ago[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ::utimensat(AT_FDCWD, directory.c_str(), a_minute_ago, 0);
    return directory;
}

// Every file that "*.*" finds, opened, sized, read to its end and closed.
int send_every_file(uint8_t* area) {
    dos::Fcb all = {};
    std::memcpy(all.name, "???????????", 11);
    int sent = 0;
    for (uint8_t found = dos::search_first(all); found == 0; found = dos::search_next(all)) {
        dos::Fcb file = {};
        std::memcpy(file.name, area + 1, 11);
        dos::Fcb query = file;
        dos::file_size(query);  // 23h
        if (dos::open_file(file) != 0) {
            continue;
        }
        uint8_t record[128];
        dos::set_disk_transfer_area(record);  // 1Ah
        while (dos::sequential_read(file) == 0) {
        }
        dos::close_file(file);
        dos::set_disk_transfer_area(area);
        ++sent;
    }
    return sent;
}

void measure(host::Host& host, int files) {
    const std::string directory = make_directory(files);
    dos::PcConfig config;
    config.drives[0] = directory;
    dos::start_machine(host, config);
    uint8_t area[128] = {};
    dos::set_disk_transfer_area(area);
    const auto start = Clock::now();
    const int sent = send_every_file(area);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    dos::stop_machine();
    std::printf("%5d files: %d sent in %.3f s, %.1f us a file\n", files, sent, seconds,
                seconds * 1e6 / sent);
    std::system(("rm -rf '" + directory + "'").c_str());
}

}  // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    host::PosixHost host(::open("/dev/null", O_RDONLY), ::open("/dev/null", O_WRONLY));
    measure(host, 50);
    measure(host, 5000);
    return 0;
}
