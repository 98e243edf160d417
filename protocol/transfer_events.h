#pragma once
// What the packet layer tells the transfer it carries. The transfer layer defines the one set
// of them (transfer/transfer_events.cpp), so the packet layer knows nothing else of it.

namespace tarnel {

constexpr long stalled_wait_seconds = 30;

struct TransferEvents {
    // Ends an open transfer file without writing its buffer: an output file as one that did
    // not arrive whole.
    void (*abandon_file)();
    // Shows the data field of the error packet just received.
    void (*peer_error)();
    // Shows an error of this side (dollar-ended).
    void (*error)(const char* dollar_text);
    // Counts one more retry and shows it.
    void (*retry)();
    // A key typed during the transfer asked for the file or the group to be interrupted.
    void (*interrupt_notice)();
    // The first packet of the transfer with characters of 8 bits went out.
    void (*nonascii_warning)();
    // A wait without a time-out has seen no character for stalled_wait_seconds.
    void (*stalled_wait)();
    // Move to the line where the debug display of a sent or received packet goes.
    void (*debug_send_line)();
    void (*debug_receive_line)();
};

extern const TransferEvents transfer_events;

}  // namespace tarnel
