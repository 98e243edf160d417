#pragma once
// The COM device of the current port, for the builds that reach the port through MS-DOS by
// the device's name (generic and HP-150).

namespace tarnel {

// "COM1" for port 1, "COM2" for port 2, as port_select chooses.
const char* com_device_name();

inline constexpr char cannot_open_message[] = "\r\n?Warning: Cannot open com port$";

}  // namespace tarnel
