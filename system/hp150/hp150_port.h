#pragma once
// The HP-150 build's port: the COM device of the current port, opened for each use, and the
// buffer that the device's control channel fills with what has arrived.

#include <cstddef>

#include "platform/dos/dos.h"

namespace tarnel::hp150 {

constexpr dos::Handle no_port_handle = 0;  // "none"
constexpr size_t read_buffer_size = 2048;

extern dos::Handle port_handle;

// Opens the device of the current port with 3Dh. On failure the warning is shown, except
// for an open on demand after an open that failed already, and the handle stays as it was.
enum class OpenReason { port_use, on_demand };
void open_port(OpenReason reason);

// The read buffer emptied: waiting_count 0.
void empty_read_buffer();

// No port handle, nothing read, no failed open: the state at the start of a run (tests).
void forget_port();

}  // namespace tarnel::hp150
