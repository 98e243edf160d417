#include "platform/dos/machine.h"

#include "platform/dos/dos_names.h"
#include "platform/dos/exec.h"
#include "platform/host/files.h"

namespace dos {

namespace {

Machine the_machine;
uint8_t default_transfer_area[128];  // offset 80h of the program segment prefix

}  // namespace

Machine& machine() {
    return the_machine;
}

host::Host& machine_host() {
    return *the_machine.host;
}

host::Console& console() {
    return the_machine.installed_console != nullptr ? *the_machine.installed_console
                                                    : the_machine.host->console();
}

void install_console(host::Console* replacement) {
    the_machine.installed_console = replacement;
}

void idle() {
    the_machine.host->idle();
    note_event_end();
}

void end_of_input() {
    const InterruptHandler handler = the_machine.input_end_handler;
    the_machine.input_end_handler = nullptr;
    if (handler != nullptr) {
        handler();
    }
    throw ProgramEnd{0};
}

void set_input_end_handler(InterruptHandler handler) {
    the_machine.input_end_handler = handler;
}

void start_machine(host::Host& host, const PcConfig& config) {
    the_machine = Machine{};
    the_machine.host = &host;
    the_machine.version = config.version;
    the_machine.vectors[control_c_vector] = default_control_c_handler;
    the_machine.disk_transfer_area = default_transfer_area;
    for (int drive = 0; drive < drive_count; ++drive) {
        if (!config.drives[drive].empty()) {
            map_drive(static_cast<char>('A' + drive), config.drives[drive]);
        }
    }
    the_machine.current_drive = config.current_drive;
    reset_exec_state();  // clears the memory the prefix is written into
    reset_program_segment_prefix(config.command_tail);
    reset_handles();
    reset_fcb_files();
    reset_searches();
    reset_listings();
}

void stop_machine() {
    bios_cancel_event_wait();
    reset_handles();
    reset_fcb_files();
    reset_searches();
    reset_listings();
    the_machine = Machine{};
}

bool map_drive(char letter, const std::string& directory) {
    letter = upper_case(letter);
    if (letter < 'A' || letter >= 'A' + program_drive) {
        return false;
    }
    std::string root = host::real_path(directory);
    if (root.empty() || !host::path_info(root).is_directory) {
        return false;
    }
    the_machine.drive_roots[letter - 'A'] = root;
    return true;
}

void set_reported_version(Version version) {
    the_machine.version = version;
}

host::Line* com_line(int port) {
    return the_machine.host == nullptr ? nullptr : the_machine.host->line(port);
}

int run_program(const std::function<void()>& program) {
    try {
        program();
    } catch (const ProgramEnd& end) {
        return end.exit_code;
    }
    return 0;
}

}  // namespace dos
