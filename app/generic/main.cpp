#include "app/startup.h"
#include "platform/dos/pc.h"
#include "platform/dos/pc_keyboard.h"

namespace {

// The host terminal's cursor and function keys reach the program as the PC's extended keys.
void run_on_pc() {
    dos::PcKeyboardInstallation keyboard;
    tarnel::program_main();
}

}  // namespace

int main(int argc, char** argv) {
    return dos::run_pc(argc, argv, run_on_pc, tarnel::program_version);
}
