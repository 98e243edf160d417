#pragma once
// The program's entry: start-up, the main loop, the exit.

namespace tarnel {

void program_main();

}  // namespace tarnel
