#pragma once
// What two of CONNECT's escape commands run from the program above the terminal: S shows the
// settings, P pushes to a new command interpreter. The program defines the one set of them
// (app/escape_services.cpp), so the terminal knows nothing else of it.

namespace tarnel {

struct EscapeServices {
    // The settings as shown by STATUS, zero-ended.
    const char* (*status_text)();
    void (*push_to_interpreter)();
};

extern const EscapeServices escape_services;

}  // namespace tarnel
