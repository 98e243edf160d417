#pragma once
// The send state machine: Send-Init, then file header, data and end of file for each file, then
// the break.

namespace tarnel {

// Sends the file (or every match of the wildcard) in the control block. transfer_state R on
// entry: a server request, which answers a missing file with an error packet. False only when
// the first file is not found outside a server request; every other outcome has been shown.
bool send_files();

}  // namespace tarnel
