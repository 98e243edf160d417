#include <strings.h>

#include <cctype>
#include <cstring>

#include "platform/dos/exec.h"
#include "platform/dos/exec_state.h"
#include "platform/host/process_runner.h"

namespace dos {

namespace {

// An image of drive Z: is a program that ends at once on a real machine (INT 20h), followed
// by the mark and the name of the program the emulated DOS runs in its place.
constexpr uint8_t terminate_at_once[] = {0xCD, 0x20};
constexpr char image_mark[] = "Z-PROGRAM ";
constexpr size_t image_header_size = sizeof terminate_at_once + sizeof image_mark - 1;
constexpr size_t image_size = 128;
uint8_t image_buffer[image_size];

struct OwnProgram {
    const char* name;
    ZProgramKind kind;
};
constexpr OwnProgram own_programs[] = {
    {"COMMAND.COM", ZProgramKind::command_interpreter},
    {"CHKDSK.COM", ZProgramKind::disk_check},
};

std::optional<ZProgram> find_host_program(const char* name) {
    host::ProgramRunner& runner = host::program_runner();
    std::string path = runner.find(name);
    if (path.empty()) {
        std::string lower = name;
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        path = runner.find(lower);
    }
    if (path.empty()) {
        return std::nullopt;
    }
    return ZProgram{ZProgramKind::host_program, path};
}

// The words of a command tail, split at blanks and TABs: a host program gets its arguments
// as they were typed, never through a shell.
std::vector<std::string> tail_words(const uint8_t* tail) {
    std::vector<std::string> words;
    const char* text = reinterpret_cast<const char*>(tail + 1);
    const size_t length = tail[0];
    size_t i = 0;
    while (i < length) {
        while (i < length && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        const size_t start = i;
        while (i < length && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.emplace_back(text + start, i - start);
        }
        if (i < length && text[i] == '\r') {
            break;
        }
    }
    return words;
}

std::optional<ZProgram> own_program(const char* name) {
    for (const OwnProgram& own : own_programs) {
        if (::strcasecmp(name, own.name) == 0) {
            return ZProgram{own.kind, {}};
        }
    }
    return std::nullopt;
}

}  // namespace

const char* drive_z_name(const char* path) {
    if ((path[0] != 'Z' && path[0] != 'z') || path[1] != ':') {
        return nullptr;
    }
    return path[2] == '\\' || path[2] == '/' ? path + 3 : path + 2;
}

std::optional<ZProgram> find_drive_z_program(const char* name) {
    if (name[0] == '\0' || std::strpbrk(name, "\\/:") != nullptr) {
        return std::nullopt;
    }
    if (auto own = own_program(name)) {
        return own;
    }
    return find_host_program(name);
}

bool drive_z_has(const char* name) {
    return find_drive_z_program(name).has_value();
}

ImageBytes drive_z_image(const char* name) {
    std::memset(image_buffer, 0, sizeof image_buffer);
    std::memcpy(image_buffer, terminate_at_once, sizeof terminate_at_once);
    std::memcpy(image_buffer + sizeof terminate_at_once, image_mark, sizeof image_mark - 1);
    char* named = reinterpret_cast<char*>(image_buffer + image_header_size);
    std::strncpy(named, name, image_size - image_header_size - 1);  // the last byte stays NUL
    return {image_buffer, image_header_size + std::strlen(named) + 1};
}

std::optional<ZProgram> program_of_image(const uint8_t* image, size_t size) {
    if (size <= image_header_size ||
        std::memcmp(image, terminate_at_once, sizeof terminate_at_once) != 0 ||
        std::memcmp(image + sizeof terminate_at_once, image_mark, sizeof image_mark - 1) != 0) {
        return std::nullopt;
    }
    const char* name = reinterpret_cast<const char*>(image + image_header_size);
    const void* end = std::memchr(name, '\0', size - image_header_size);
    if (end == nullptr) {
        return std::nullopt;
    }
    // Only the DOS's own programs: the bytes of a file (one received over the line, say) never
    // choose a host program.
    return own_program(name);
}

bool run_drive_z_program(const ZProgram& program, const uint8_t* tail) {
    switch (program.kind) {
        case ZProgramKind::command_interpreter:
            run_command_interpreter(reinterpret_cast<const char*>(tail + 1), tail[0]);
            return true;
        case ZProgramKind::disk_check:
            run_disk_check();
            return true;
        case ZProgramKind::host_program: {
            std::vector<std::string> argv = tail_words(tail);
            argv.insert(argv.begin(), program.host_path);
            return host::program_runner().run(argv) >= 0;
        }
    }
    return false;
}

}  // namespace dos
