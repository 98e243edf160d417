#pragma once
// The options of the emulated PC, which come before the command text:
//   --com1 LINE, --com2 LINE, --drive L=DIR (repeatable), --printer FILE, --dos X.YY,
//   --help (or -h), --version
// Each takes its value as the next word or after "=" ("--dos=2.11"). "--" ends the options.

#include <string>

#include "platform/dos/pc.h"
#include "platform/host/line_open.h"

namespace dos {

struct PcOptions {
    PcConfig config;
    bool line_given[2] = {false, false};
    host::LineSpec lines[2];
    std::string printer;  // empty: PRN output is discarded
    bool help = false;
    bool version = false;
};

// false with the reason in error when an option is unknown or its value is bad.
bool parse_pc_options(int argc, char** argv, PcOptions& options, std::string& error);

extern const char pc_usage[];  // one line, without the program's name
extern const char pc_help[];

}  // namespace dos
