/*
 * Keeps at most one event wait: the stored flag pointer also marks a wait as pending, and its end
 * is noticed only when note_event_end is called.
 */
#include "platform/dos/machine.h"

namespace dos {

bool bios_event_wait(uint32_t microseconds, volatile uint8_t* flag) {  // 15h/83h, AL=0
    if (machine().event_flag != nullptr) {
        return false;
    }
    machine().event_flag = flag;
    machine().host->start_event_interval(microseconds);
    return true;
}

void bios_cancel_event_wait() {  // 15h/83h, AL=1
    if (machine().event_flag != nullptr) {
        machine().event_flag = nullptr;
        machine().host->stop_event_interval();
    }
}

void note_event_end() {
    if (machine().event_flag != nullptr && machine().host->event_interval_ended()) {
        *machine().event_flag = static_cast<uint8_t>(*machine().event_flag | 0x80);
        // Comes after the flag is written, because it clears the pointer.
        bios_cancel_event_wait();
    }
}

}  // namespace dos
