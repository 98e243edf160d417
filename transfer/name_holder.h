#pragma once
// What holds a name in a drive's directory, for the received file that would take it.

namespace tarnel {

enum class NameHolder {
    none,
    file,   // a file the emulated DOS reads and writes
    other,  // a directory, or an entry the DOS cannot use (a link leaving the drive, a device)
};

// What holds the control block's name on its drive.
NameHolder name_holder();

}  // namespace tarnel
