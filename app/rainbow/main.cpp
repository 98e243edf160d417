#include "app/startup.h"
#include "platform/dos/pc.h"
#include "platform/rainbow/machine.h"

namespace {

rainbow::MachineSetup setup;

// The program runs on the Rainbow: its serial controller on COM1's line, its firmware and
// its VT100 console in front of the host terminal.
void run_on_rainbow() {
    dos::use_alternate_screen();
    rainbow::RainbowMachine machine(setup);
    tarnel::program_main();
}

}  // namespace

int main(int argc, char** argv) {
    setup.speed = rainbow::setup_speed_from_options(argc, argv);
    return dos::run_pc(argc, argv, run_on_rainbow, tarnel::program_version);
}
