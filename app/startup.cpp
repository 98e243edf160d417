// Start-up in its order: greeting, disk transfer area, port speed, Control-C handler, drives,
// DOS version and environment, the build's own check, the command sources, the packet size.

#include "app/startup.h"

#include <cstring>

#include "app/control_c_handler.h"
#include "app/main_loop.h"
#include "core/process_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "parser/take_stack.h"
#include "platform/dos/dos.h"

namespace tarnel {

const char program_version[] = "Tarnel-MS V2.27";

namespace {

// The value of the environment string that begins exactly with name (with its "="), or
// nullptr when there is none.
const char* environment_value(const char* environment, const char* name) {
    size_t name_length = std::strlen(name);
    for (const char* entry = environment; entry != nullptr && *entry != '\0';
         entry += std::strlen(entry) + 1) {
        if (std::strncmp(entry, name, name_length) == 0) {
            return entry + name_length;
        }
    }
    return nullptr;
}

// A value too long for its place is left out rather than cut: a cut directory list or
// interpreter name would name something else.
template <size_t size>
void copy_value(const char* value, char (&into)[size]) {
    if (value != nullptr && std::strlen(value) < size) {
        std::strcpy(into, value);
    }
}

void read_environment() {
    process.path_value[0] = '\0';
    const char* environment = dos::program_segment_prefix().environment;
    copy_value(environment_value(environment, "PATH="), process.path_value);
    copy_value(environment_value(environment, "COMSPEC="), process.comspec_value);
}

void greet() {
    dos::display_string(machine_name);  // 09h
    dos::display_char(' ');             // 02h
    for (const char* c = program_version; *c != '\0'; ++c) {
        dos::display_char(static_cast<uint8_t>(*c));  // 02h
    }
    dos::display_string("\r\nType ? for help\r\n$");  // 09h
}

void note_drives() {
    uint8_t drive = static_cast<uint8_t>(dos::current_disk() + 1);  // 19h
    settings.default_drive = drive;
    settings.startup_drive = drive;
}

void note_dos_version() {
    process.dos_major = dos::get_version().major;  // 30h
    if (process.dos_major != 0) {
        read_environment();
    }
}

}  // namespace

// The program segment prefix and its top-of-memory word stay where the emulated DOS keeps
// them (dos::program_segment_prefix), so there is nothing to record for them here; the
// program ends through DOS's terminate (4Ch) with its exit status.
void program_main() {
    greet();
    dos::set_disk_transfer_area(process.disk_transfer_buffer);  // 1Ah
    sys_read_baud();
    install_control_c_handler();
    dos::set_input_end_handler(end_at_input_end);
    note_drives();
    note_dos_version();
    sys_startup();
    push_command_line();
    open_startup_file();
    compute_data_capacity();
    run_main_loop();
    leave_program();
}

}  // namespace tarnel
