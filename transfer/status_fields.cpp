/*
 * Fills in the value fields of the status screen while a transfer runs. Each status function moves
 * to its row with to_value and writes there, numbers going through show_number. The KBytes and
 * percent figures keep the value last drawn in transfer_counters and are redrawn only when it
 * changes, so they can be called after every record.
 */
#include <cstring>

#include "core/settings.h"
#include "platform/dos/dos.h"
#include "transfer/status_layout.h"
#include "transfer/status_screen.h"
#include "transfer/transfer_counters.h"

namespace tarnel {

void show_number(uint16_t value) {
    if (settings.to_screen) {
        return;
    }
    // Five digits hold the largest value, 65535. They are found from the right and written in
    // reverse: 407 is stored as 7, 0, 4. The do loop runs once even for 0, which therefore shows
    // as "0".
    char digits[5];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        dos::display_char(static_cast<uint8_t>(digits[--count]));  // 02h
    }
}

void status_show_file_name(const char* zero_text) {
    to_value(row_file_name, true);
    write_peer_text(reinterpret_cast<const uint8_t*>(zero_text),
                    static_cast<int>(std::strlen(zero_text)));
}

void status_show_kbytes() {
    if (settings.remote) {
        return;
    }
    const auto kbytes = static_cast<uint16_t>(transfer_counters.bytes_done / 1024);
    // Eight 128-byte records make one KByte, so seven calls out of eight end here. The starting
    // mark 0xFFFF lets the first 0 through.
    if (kbytes == transfer_counters.last_kbytes) {
        return;
    }
    transfer_counters.last_kbytes = kbytes;
    to_value(row_kbytes, true);
    show_number(kbytes);
}

// bytes_done counts whole records, so the figure may reach 100 early; it is held there.
void status_show_percent() {
    TransferCounters& c = transfer_counters;
    if (settings.remote || c.bytes_done == c.last_bytes) {
        return;
    }
    c.last_bytes = c.bytes_done;
    // Zero when receiving, and also for a file under 100 bytes: this test prevents a division by
    // zero, and no percentage is drawn.
    if (c.size_hundredth == 0) {
        return;
    }
    if (!c.percent_label_shown) {
        to_value(row_percent, true);
        dos::display_string("\r Percent transferred:$");  // 09h
        c.percent_label_shown = true;
    }
    to_value(row_percent, true);
    // Dividing the size by 100 first drops its remainder: for 1,099 bytes the hundredth is 10, and
    // 1,024 bytes done give 102, shown as 100.
    const uint32_t percent = c.bytes_done / c.size_hundredth;
    show_number(static_cast<uint16_t>(percent > 100 ? 100 : percent));
    dos::display_string("%$");  // 09h
}

void status_show_state(TransferDirection direction) {
    to_value(row_state, true);
    dos::display_string(direction == TransferDirection::sending  // 09h
                            ? "\r             Sending: In progress$"
                            : "\r           Receiving: In progress$");
}

void status_show_result(TransferResult result) {
    // Indexed by TransferResult, so the words must stay in the order of its values.
    static constexpr const char* words[] = {"Completed$", "Interrupted$", "Failed$"};
    to_value(row_state, true);
    dos::display_string(words[static_cast<int>(result)]);  // 09h
}

void status_show_packets() {
    to_value(row_packets, false);
    show_number(transfer_counters.packets);
}

void status_show_retries() {
    if (settings.to_screen) {
        return;
    }
    to_value(row_retries, false);
    show_number(transfer_counters.retries);
}

}  // namespace tarnel
