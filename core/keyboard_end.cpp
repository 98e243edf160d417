/*
 * Asks DOS about standard input; a failed query or a plain file counts as not ended.
 */
#include "core/keyboard_end.h"

#include "platform/dos/dos.h"

namespace tarnel {

bool keyboard_ended() {
    const auto info = dos::device_information(dos::stdin_handle);  // 44h/00h
    return info.ok() && (info.value & dos::device_bit) != 0 &&
           (info.value & dos::input_not_ended_bit) == 0;
}

}  // namespace tarnel
