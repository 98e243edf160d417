#include "app/startup.h"
#include "platform/dos/pc.h"
#include "platform/dos/pc_keyboard.h"
#include "platform/hp150/hp_console.h"

namespace {

// The program writes the HP-150 console's escapes; the console in front of the host's
// terminal turns them into ANSI. Its keys are a PC keyboard's.
void run_on_hp150() {
    dos::use_alternate_screen();
    dos::PcKeyboardInstallation keyboard;
    hp150::ConsoleInstallation console(keyboard.console());
    tarnel::program_main();
}

}  // namespace

int main(int argc, char** argv) {
    return dos::run_pc(argc, argv, run_on_hp150, tarnel::program_version);
}
