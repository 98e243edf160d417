#pragma once
// What the packet layer needs of the transfer file.

namespace tarnel {

// If a file is open for the transfer (an output file only when to_screen is off), closes it
// without writing data still in its buffer and without deleting it.
void transfer_file_abort();

}  // namespace tarnel
