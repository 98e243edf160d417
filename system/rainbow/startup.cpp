/*
 * Ends the program at startup when DOS is too old, and otherwise clears the heath19 setting.
 */
#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "system/rainbow/rainbow_build.h"

namespace tarnel {

namespace {

constexpr dos::Version oldest_dos = {2, 5};

// The minor number counts only between equal majors: {2, 1} is older than {2, 5}, {3, 0} is not.
bool older_than(dos::Version version, dos::Version oldest) {
    return version.major < oldest.major ||
           (version.major == oldest.major && version.minor < oldest.minor);
}

}  // namespace

void sys_startup() {
    if (older_than(dos::get_version(), oldest_dos)) {  // 30h
        print_text("?Must be run in version 2.05 or higher$");
        dos::terminate(0);  // 4Ch
    }
    settings.heath19 = 0;
}

}  // namespace tarnel
