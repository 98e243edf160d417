#include "app/startup.h"
#include "platform/dos/pc.h"
#include "platform/hp150/hp_console.h"

namespace {

// The program writes the HP-150 console's escapes; the console in front of the host's
// terminal turns them into ANSI.
void run_on_hp150() {
    dos::use_alternate_screen();
    hp150::ConsoleInstallation console;
    tarnel::program_main();
}

}  // namespace

int main(int argc, char** argv) {
    return dos::run_pc(argc, argv, run_on_hp150, tarnel::program_version);
}
