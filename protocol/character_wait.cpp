#include "core/process_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "core/time_of_day.h"
#include "platform/dos/dos.h"
#include "protocol/packet_io.h"
#include "protocol/transfer_events.h"

namespace tarnel {

namespace {

constexpr int polls_per_clock_read = 100;
constexpr uint16_t xon_waiting_limit = 512;

struct InterruptKey {
    uint8_t key;
    uint8_t flag;  // the letter stored in interrupt_flag, 0 for none
    bool ends_wait;
};

// Return retries at once; Control-Z, -X set their letter and the wait goes on; Control-E and
// Control-C end it.
constexpr InterruptKey interrupt_keys[] = {
    {13, 0, true}, {26, 'Z', false}, {24, 'X', false}, {5, 'E', true}, {3, 'C', true},
};

// True when the key ends the wait.
bool take_key(uint8_t key) {
    for (const InterruptKey& entry : interrupt_keys) {
        if (entry.key == key) {
            if (entry.flag != 0) {
                process.interrupt_flag = entry.flag;
            }
            return entry.ends_wait;
        }
    }
    return false;
}

uint8_t take_character(uint8_t c) {
    PortSettings& port = current_port();
    if (port.parity != parity_none) {
        c &= 0x7F;
    }
    // The build may have stopped the host with XOFF; restart it once the backlog is small.
    if (port.flow_control && xoff_sent && waiting_count < xon_waiting_limit) {
        sys_port_output(port.xon());
        xoff_sent = 0;
    }
    return c;
}

// One look at the line and the keyboard: a character, the end of the wait (an empty one
// inside), or nothing yet.
std::optional<std::optional<uint8_t>> look_once() {
    if (const auto c = sys_port_input()) {
        return take_character(*c);
    }
    if (line_lost) {
        return std::optional<uint8_t>{};
    }
    if (const auto key = dos::direct_console_input()) {  // 06h, DL=FFh
        if (take_key(*key)) {
            return std::optional<uint8_t>{};
        }
    }
    return std::nullopt;
}

std::optional<uint8_t> wait_timed() {
    const uint32_t start = hundredths_of_day(dos::get_time());  // 2Ch
    for (int polls = 0;;) {
        if (const auto ended = look_once()) {
            return *ended;
        }
        if (++polls >= polls_per_clock_read) {
            polls = 0;
            const uint32_t now = hundredths_of_day(dos::get_time());  // 2Ch
            if (hundredths_between(start, now) >= settings.send_timeout * 100u) {
                return std::nullopt;
            }
        }
    }
}

// The BIOS event wait that tells when a wait has stalled. It is cancelled on every way out,
// so it never sets a byte that is gone.
class StallEvent {
  public:
    StallEvent() : running_(dos::bios_event_wait(stalled_wait_seconds * 1000000UL, &flag_)) {}
    ~StallEvent() {
        if (running_) {
            dos::bios_cancel_event_wait();  // 15h/83h, AL=1
        }
    }
    StallEvent(const StallEvent&) = delete;
    StallEvent& operator=(const StallEvent&) = delete;

    // True once, when the interval has passed.
    bool due() {
        if ((flag_ & 0x80) == 0) {
            return false;
        }
        flag_ = 0;
        return true;
    }

  private:
    volatile uint8_t flag_ = 0;
    bool running_;  // 15h/83h, AL=0
};

// The BIOS event wait tells when the stall is due, so the clock is never read and the host
// sleeps until a character, a key or the event comes.
std::optional<uint8_t> wait_untimed() {
    StallEvent stall;
    for (;;) {
        if (const auto ended = look_once()) {
            return *ended;
        }
        if (stall.due()) {
            transfer_events.stalled_wait();
        }
    }
}

}  // namespace

// Without a time-out one lost character stops the transfer for good: after a while the user
// is told that Return retries.
std::optional<uint8_t> wait_for_character() {
    return settings.timer && settings.send_timeout != 0 ? wait_timed() : wait_untimed();
}

}  // namespace tarnel
