/*
 * Holds the console texts and the boot file's name as compile-time constants, which the main
 * program and the output writer join with names, reasons, times and numbers as they print. A text
 * that ends in a blank gets its second part directly after it, so that blank is the only thing
 * keeping the two apart.
 */
#pragma once

#include <string_view>

namespace unboo {

// Also goes to fopen through data(), which needs the terminating NUL that a string literal brings
// and a view cut from longer text may lack.
inline constexpr std::string_view boot_file_name = "MSTARNEL.BOO";

inline constexpr std::string_view outputting_to_text = "Outputting to ";
// Its size is part of the line buffer's size in OutputWriter::null_run, so the buffer grows with
// the text.
inline constexpr std::string_view null_run_text = " Null: ";
inline constexpr std::string_view processing_complete_text = "Processing complete, elapsed time: ";
inline constexpr std::string_view time_to_text = " to ";
inline constexpr std::string_view output_in_text = "Output in ";
inline constexpr std::string_view wrong_version_text =
    "?The version of the MSTARNEL.BOO file is incorrect";

// The program's own messages; each is followed by a name or a reason where it ends in a blank.
inline constexpr std::string_view cannot_open_text = "?Cannot open MSTARNEL.BOO: ";
inline constexpr std::string_view cannot_read_text = "?Cannot read MSTARNEL.BOO: ";
inline constexpr std::string_view no_name_text = "?MSTARNEL.BOO names no output file";
inline constexpr std::string_view not_plain_name_text =
    "?Refused output name, not a plain name in the current directory: ";
inline constexpr std::string_view name_is_boot_file_text =
    "?Refused output name, it is MSTARNEL.BOO itself: ";
inline constexpr std::string_view cannot_create_text = "?Cannot create output file ";
inline constexpr std::string_view cannot_write_text = "?Cannot write output file ";
inline constexpr std::string_view replacing_text = "Replacing the existing file ";
// Written with fwrite as it stands, so it carries its own last line feed, unlike the texts that go
// through print_line.
inline constexpr std::string_view usage_text =
    "usage: unboo\n"
    "Run in a directory holding MSTARNEL.BOO, the printable boot file: writes the file it\n"
    "carries, under the name on its first line (a plain name in that directory only; an\n"
    "existing file of that name is replaced, and unboo says so). Ends with status 0 when the\n"
    "whole file was written, 1 with the reason on stderr when it was not.\n";
inline constexpr std::string_view no_arguments_text =
    "unboo takes no arguments (unboo --help tells what it does): ";
inline constexpr std::string_view cut_group_text =
    "?A group cut to three characters was dropped at the end of line ";

}  // namespace unboo
