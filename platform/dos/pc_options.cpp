/*
 * Turns the command line into a PcOptions in one pass. parse_pc_options walks the leading option
 * words, splits each into a name and a value, and hands the pair to apply, which stores it or
 * sends it on to a parser for lines, drives or versions. The first bad word stops the pass with a
 * reason in error, and options may then be partly filled. Whatever follows the options is joined
 * into the command tail.
 */
#include "platform/dos/pc_options.h"

#include <cstring>

#include "platform/dos/dos_names.h"
#include "platform/host/files.h"

namespace dos {

const char pc_usage[] =
    "[--com1 LINE] [--com2 LINE] [--drive L=DIR]... [--printer FILE] [--dos X.YY] [--help] "
    "[--version] [command text]";

const char pc_help[] =
    "PC options (the command text after them is the MS-DOS command tail):\n"
    "  --com1 LINE, --com2 LINE  what the serial port is wired to:\n"
    "        /dev/NAME           a serial device, in raw mode\n"
    "        pty                 a new pseudo-terminal, named on stderr\n"
    "        pty:PATH            the same, and a symbolic link PATH to it\n"
    "        tcp:HOST:PORT       a TCP connection\n"
    "        rfc2217:HOST:PORT   a serial device server (telnet, COM-port control)\n"
    "        fd:N                an open file descriptor\n"
    "      then, in either order, ,SPEED (not on tcp:) and ,FRAMING: data bits 7 or 8,\n"
    "      parity N, E, O, M or S, stop bits 1 or 2 (default 8N1; /dev/ttyS0,9600,7E1)\n"
    "  --drive L=DIR             drive L is the host directory DIR (repeatable);\n"
    "                            A is the current directory unless given\n"
    "  --printer FILE            where PRN output goes (default: discarded)\n"
    "  --dos X.YY                the MS-DOS version reported (default 3.30)\n"
    "  --help, -h                this text\n"
    "  --version                 the program's name and version\n";

namespace {

// Accepts one digit from 1 to 9, a dot and one or two digits. A single minor digit counts as tens:
// "3.3" gives minor 3 * 10 = 30, the same as "3.30", while "2.11" gives 11.
bool parse_version(const std::string& text, Version& version) {
    size_t dot = text.find('.');
    // These tests also guard the code below: stoi gets one or two digits, so it cannot throw, and
    // the result is at most 99 and fits uint8_t.
    if (dot != 1 || text.size() < 3 || text.size() > 4 || text[0] < '1' || text[0] > '9' ||
        text.find_first_not_of("0123456789", 2) != std::string::npos) {
        return false;
    }
    std::string minor = text.substr(2);
    version.major = static_cast<uint8_t>(text[0] - '0');
    version.minor = static_cast<uint8_t>(std::stoi(minor) * (minor.size() == 1 ? 10 : 1));
    return true;
}

// An empty text gives letter '\0', which fails the range test. At least three characters are
// needed, so "C=" without a directory is refused too.
bool parse_drive(const std::string& text, PcConfig& config, std::string& error) {
    const char letter = text.empty() ? '\0' : upper_case(text[0]);
    if (text.size() < 3 || text[1] != '=' || letter < 'A' || letter > 'Y') {
        error = "--drive wants L=DIR with a letter from A to Y";
        return false;
    }
    std::string directory = text.substr(2);
    if (!host::path_info(directory).is_directory) {
        error = "--drive " + text + ": no such directory";
        return false;
    }
    // 'C' - 'A' selects index 2. A later --drive with the same letter replaces the earlier one,
    // and A replaces the default set in parse_pc_options.
    config.drives[letter - 'A'] = directory;
    return true;
}

// Expects a name that takes_value accepts; an option added to one of the two must be added to the
// other.
bool apply(const std::string& name, const std::string& value, PcOptions& options,
           std::string& error) {
    if (name == "--com1" || name == "--com2") {
        int port = name == "--com1" ? 0 : 1;
        options.line_given[port] = true;
        if (!host::parse_line_spec(value, options.lines[port])) {
            error = name + " " + value +
                    ": not /dev/NAME, pty, pty:PATH, tcp:HOST:PORT, rfc2217:HOST:PORT or fd:N, "
                    "with ,SPEED (not on tcp:) and ,FRAMING (such as 7E1) after it";
            return false;
        }
        return true;
    }
    if (name == "--drive") {
        return parse_drive(value, options.config, error);
    }
    if (name == "--printer") {
        options.printer = value;
        // The comma expression sets error and yields false, so the message is written only when
        // the value is empty.
        return !value.empty() || (error = "--printer wants a file name", false);
    }
    if (name == "--dos") {
        return parse_version(value, options.config.version) ||
               (error = "--dos wants a version X.YY", false);
    }
    error = "unknown option " + name;
    return false;
}

bool takes_value(const std::string& name) {
    return name == "--com1" || name == "--com2" || name == "--drive" || name == "--printer" ||
           name == "--dos";
}

// The words with single blanks between them, as MS-DOS hands a command tail over.
std::string joined(int count, char** words) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += words[i];
    }
    return text;
}

// A word of one dash is command text (a DOS switch), -h aside.
bool is_option(const char* word) {
    return std::strncmp(word, "--", 2) == 0 || std::strcmp(word, "-h") == 0;
}

}  // namespace

bool parse_pc_options(int argc, char** argv, PcOptions& options, std::string& error) {
    options = PcOptions{};
    // Set before any option is read, so that --drive A=DIR can override it.
    options.config.drives[0] = ".";
    int i = 1;
    // The first word that is no option ends the loop, so dashes further on belong to the command
    // text.
    for (; i < argc && is_option(argv[i]); ++i) {
        std::string word = argv[i];
        if (word == "--") {
            ++i;
            break;
        }
        if (word == "--help" || word == "-h") {
            options.help = true;
            continue;
        }
        if (word == "--version") {
            options.version = true;
            continue;
        }
        // Only the first "=" separates: "--drive=C=/tmp" becomes the name --drive and the value
        // "C=/tmp". Without one, equals is npos and substr returns the whole word.
        size_t equals = word.find('=');
        std::string name = word.substr(0, equals);
        if (!takes_value(name)) {
            error = "unknown option " + name;
            return false;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < argc) {
            // The next word is taken whatever it looks like, even if it starts with dashes; the
            // increment keeps the loop from reading it again as an option.
            value = argv[++i];
        } else {
            error = name + " wants a value";
            return false;
        }
        if (!apply(name, value, options, error)) {
            return false;
        }
    }
    options.config.command_tail = joined(argc - i, argv + i);
    return true;
}

}  // namespace dos
