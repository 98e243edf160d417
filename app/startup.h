#pragma once
// The program's entry: start-up, the main loop, the exit.

namespace tarnel {

void program_main();

// What the greeting and --version show.
extern const char program_version[];

}  // namespace tarnel
