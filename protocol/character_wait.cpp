#include "core/process_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "platform/dos/dos.h"
#include "protocol/packet_io.h"
#include "protocol/transfer_events.h"

namespace tarnel {

namespace {

constexpr int polls_per_clock_read = 100;
constexpr long hundredths_per_day = 24L * 60 * 60 * 100;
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

long hundredths_of_day(const dos::Time& t) {
    return ((t.hours * 60L + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

// Across minute, hour and midnight boundaries.
long hundredths_since(const dos::Time& start) {
    long elapsed = hundredths_of_day(dos::get_time()) - hundredths_of_day(start);  // 2Ch
    if (elapsed < 0) {
        elapsed += hundredths_per_day;
    }
    return elapsed;
}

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

}  // namespace

// Without a time-out one lost character stops the transfer for good: after a while the user
// is told that Return retries.
std::optional<uint8_t> wait_for_character() {
    const bool timed = settings.timer && settings.send_timeout != 0;
    const dos::Time start = dos::get_time();  // 2Ch
    bool stall_told = false;
    int polls = 0;
    for (;;) {
        if (const auto c = sys_port_input()) {
            return take_character(*c);
        }
        if (line_lost) {
            return std::nullopt;
        }
        if (const auto key = dos::direct_console_input()) {  // 06h, DL=FFh
            if (take_key(*key)) {
                return std::nullopt;
            }
        }
        // Once the stall is told, an untimed wait has no more use for the clock, and the
        // host lets it sleep until a character or a key comes.
        if ((timed || !stall_told) && ++polls >= polls_per_clock_read) {
            polls = 0;
            const long waited = hundredths_since(start);
            if (timed && waited >= settings.send_timeout * 100L) {
                return std::nullopt;
            }
            if (!timed && !stall_told && waited >= stalled_wait_seconds * 100) {
                transfer_events.stalled_wait();
                stall_told = true;
            }
        }
    }
}

}  // namespace tarnel
