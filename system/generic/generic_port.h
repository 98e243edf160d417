#pragma once
// The generic build's port: a DOS file handle read for input (opened on demand, or chosen with
// SET PORT), while output always goes to the standard auxiliary device.

#include "platform/dos/dos.h"
#include "system/plain/com_device.h"

namespace tarnel::generic {

constexpr dos::Handle no_port_handle = 0;  // "none"

extern dos::Handle port_handle;

// The port becomes the device of that name if DOS opens it; false, the port as it was, if not.
bool open_port_device(const char* name);

// Opens the device of the current port; when DOS refuses, asks the user for a handle.
void open_port_on_demand();

// The texts of the port dialogues, word for word, with cannot_open_message of com_device.h.
inline constexpr char enter_handle_message[] =
    "\r\nEnter a file handle.  Check your DOS manual if you are"
    "\r\nnot certain what value to supply (generally 3).$";
inline constexpr char handle_not_known_message[] = "\r\nWarning: Handle not known.$";
inline constexpr char probably_not_work_message[] =
    "\r\nAny routine using the communications port will"
    "\r\nprobably not work.$";
// Prompt shows CR LF before its text.
inline constexpr char handle_prompt[] = "Handle: $";
inline constexpr char handle_help[] = "\r\nA four digit file handle $";
inline constexpr char device_prompt[] = "Device: $";
inline constexpr char device_help[] = "\r\nName for your systems auxiliary port $";

}  // namespace tarnel::generic
