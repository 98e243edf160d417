#pragma once
// The counts the status screen shows during a transfer.

#include <cstdint>

namespace tarnel {

constexpr uint16_t no_kbytes_shown = 0xFFFF;
constexpr uint32_t no_bytes_shown = 0xFFFFFFFF;

struct TransferCounters {
    uint16_t packets = 0;
    uint16_t retries = 0;
    uint32_t bytes_done = 0;      // whole 128-byte records
    uint32_t size_hundredth = 0;  // size of the file sent / 100; 0 when receiving
    uint16_t last_kbytes = no_kbytes_shown;
    uint32_t last_bytes = no_bytes_shown;
    bool percent_label_shown = false;
    // The status screen is drawn and its transfer has not finished.
    bool screen_up = false;
};

extern TransferCounters transfer_counters;

void reset_transfer_counters();

// A transaction begins: sequence number 0, no tries, no packets or retries counted.
void start_packet_counting();

// A file opened to send (its size) or created to receive (size 0): nothing moved or shown yet.
void start_file_progress(uint32_t file_size);

}  // namespace tarnel
