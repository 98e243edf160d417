// Keys as the firmware reports them, for the terminal and for SHOW KEY.

#include "platform/rainbow/machine.h"
#include "system/rainbow/rainbow_build.h"

namespace tarnel {

namespace {

constexpr uint16_t code_mask = 0xF7FF;  // bit 800h means nothing anywhere

}  // namespace

std::optional<uint16_t> typed_key() {
    for (;;) {
        const rainbow::KeyReport report = rainbow::read_key();  // int 18h function 6
        if (report.status == rainbow::key_ready) {
            return report.code & code_mask;
        }
        if (report.status != rainbow::key_call_function_2 ||
            rainbow::finish_key() != rainbow::key_ready) {  // int 18h function 2
            return std::nullopt;
        }
    }
}

}  // namespace tarnel
