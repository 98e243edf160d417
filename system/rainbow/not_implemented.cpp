// SET PORT and SET HEATH19-EMULATION, which this build does not have. Neither parses the rest
// of its line.

#include "core/system_layer.h"
#include "system/rainbow/rainbow_build.h"

namespace tarnel {

void sys_set_port() {
    print_text("\r\nNot yet implemented$");
}

void sys_set_heath19() {
    print_text("\r\nNot yet implemented$");
}

}  // namespace tarnel
