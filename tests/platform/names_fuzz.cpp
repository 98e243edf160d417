// Names from outside (command lines, file headers, typed specifications) through the file name
// parser (29h), the path resolver of the handle functions and the device names: none may read
// or write out of bounds, and no resolved path may leave its drive's directory.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/dos/devices.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/drives.h"
#include "tests/support/fake_pc.h"

namespace {

// A drive with a file in upper case and one in lower case.
struct NamesPc : FakePc {
    NamesPc() {
        write_file("FILE.TXT", "x");
        write_file("lower.c", "x");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NamesPc pc;  // one machine for the whole run; its drive goes at the exit
    if (size == 0) {
        return 0;
    }
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* name = text.c_str();

    dos::Fcb fcb = {};
    dos::ParseResult parsed = dos::parse_file_name(name, data[0] & 0x0F, fcb);  // 29h
    if (parsed.consumed > std::strlen(name)) {
        __builtin_trap();
    }
    dos::ResolvedPath path = dos::resolve_path(name);
    const std::string root = pc.drive_path('A');
    if (path.error == 0 && !path.on_program_drive &&
        path.host_path.compare(0, root.size(), root) != 0) {
        __builtin_trap();
    }
    dos::device_named(name);
    char form[dos::directory_form_length];
    dos::directory_form_of_host_name(text, form);
    dos::directory_form_of_component(text, form);
    return 0;
}
