#include "app/startup.h"
#include "platform/dos/pc.h"

int main(int argc, char** argv) {
    return dos::run_pc(argc, argv, tarnel::program_main, tarnel::program_version);
}
