/*
 * Turns DOS device names into device objects. A name is cut to its base part and looked up in a
 * table that folds aliases together; the resulting id then selects an installed replacement if
 * there is one, else the built-in. As an id names a place and not an object, ids already given out
 * follow a later replacement.
 */
#include "platform/dos/devices.h"

#include <cstring>

#include "platform/dos/builtin_devices.h"
#include "platform/dos/dos_names.h"

namespace dos {

Result<uint16_t> Device::read_control(uint8_t*, uint16_t) {
    return {0, error_invalid_function};
}

Result<uint16_t> Device::write_control(const uint8_t*, uint16_t) {
    return {0, error_invalid_function};
}

namespace {

ConsoleDevice console_device;
NulDevice nul_device;
ComDevice com1_device(1);
ComDevice com2_device(2);
PrinterDevice printer_device;
StandardErrorDevice standard_error_device;

struct DeviceEntry {
    const char* name;
    DeviceId place;  // the entry whose device this name reaches
    // Null for an alias. Lookups return place and not the alias's own index, so device() does not
    // meet the null.
    Device* builtin;
};

// AUX and LPT1 are other names of COM1 and PRN; standard error has no name.
DeviceEntry device_table[] = {
    {"CON", 0, &console_device}, {"NUL", 1, &nul_device},
    {"COM1", 2, &com1_device},   {"COM2", 3, &com2_device},
    {"AUX", 2, nullptr},         {"PRN", 5, &printer_device},
    {"LPT1", 5, nullptr},        {nullptr, standard_error_device_id, &standard_error_device},
};
constexpr int device_table_size = sizeof device_table / sizeof device_table[0];
// The handles reach standard error by its place, as no name reaches it.
static_assert(standard_error_device_id == device_table_size - 1);

// Indexed by place, so a replacement installed for "AUX" serves "COM1" too.
Device* installed[device_table_size] = {};

DeviceId find_base_name(const char* base, size_t length) {
    for (DeviceId id = 0; id < device_table_size; ++id) {
        const char* name = device_table[id].name;
        if (name != nullptr && std::strlen(name) == length &&
            equal_ignoring_case(name, base, length)) {
            return device_table[id].place;
        }
    }
    return no_device;
}

}  // namespace

DeviceId device_named(const char* name) {
    const char* base = name;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':') {
            base = p + 1;
        }
    }
    // "COM1:" names the device with its colon: the colon is the last character.
    size_t total = std::strlen(name);
    // The loop above leaves base at the very end for "A:COM1:". Walking back from the last colon
    // to the separator before it finds the 4 characters "COM1".
    if (base == name + total && total > 1 && name[total - 1] == ':') {
        const char* start = name + total - 1;
        while (start > name && start[-1] != '\\' && start[-1] != '/' && start[-1] != ':') {
            --start;
        }
        return find_base_name(start, static_cast<size_t>(name + total - 1 - start));
    }
    size_t length = std::strcspn(base, ".");
    return find_base_name(base, length);
}

DeviceId device_of_directory_form(const char* name11) {
    // Only the 8 name characters count, which is how an extension is ignored. An all-blank name
    // shrinks to length 0 and matches no entry.
    size_t length = 8;
    while (length > 0 && name11[length - 1] == ' ') {
        --length;
    }
    return find_base_name(name11, length);
}

Device& device(DeviceId id) {
    // The id must come from a successful lookup or be standard_error_device_id: no_device would
    // index before the arrays.
    return installed[id] != nullptr ? *installed[id] : *device_table[id].builtin;
}

void install_device(const char* name, Device* replacement) {
    DeviceId id = device_named(name);
    if (id != no_device) {
        installed[id] = replacement;
    }
}

}  // namespace dos
