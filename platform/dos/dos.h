#pragma once
// The emulated MS-DOS services, one function per service. Callers name the service number in a
// comment at the call: dos::display_char(c);  // 02h

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/dos/fcb.h"

namespace dos {

// ---- Console (the Control-C check runs where MS-DOS runs it: 01h, 02h, 08h, 09h, 0Bh) ----
uint8_t read_char_echo();                       // 01h
void display_char(uint8_t c);                   // 02h
void aux_output(uint8_t c);                     // 04h, to COM1
void printer_output(uint8_t c);                 // 05h, to PRN
std::optional<uint8_t> direct_console_input();  // 06h with DL=FFh; nothing when no key is waiting
void direct_console_output(uint8_t c);          // 06h
uint8_t read_char_raw();                        // 07h, no echo, no Control-C check
uint8_t read_char_checked();                    // 08h, no echo, with Control-C check
void display_string(const char* dollar_text);   // 09h, up to the "$"
void fast_console_output(uint8_t c);            // interrupt 29h, no Control-C check
bool input_status();                            // 0Bh, with Control-C check; a key is waiting

// ---- Drives (0 = A) ----
uint8_t select_disk(uint8_t drive);  // 0Eh; returns the number of drive letters
uint8_t current_disk();              // 19h

// ---- Time and version ----
struct Time {
    uint8_t hours, minutes, seconds, hundredths;
};
Time get_time();  // 2Ch

struct Version {
    uint8_t major, minor;
};
Version get_version();  // 30h

// ---- Interrupt vectors (only those the programs install) ----
using InterruptHandler = void (*)();
constexpr uint8_t control_c_vector = 0x23;
InterruptHandler get_vector(uint8_t number);                // 35h
void set_vector(uint8_t number, InterruptHandler handler);  // 25h

// The default interrupt 23h handler ends the program, as MS-DOS's does.
void default_control_c_handler();

// ---- The AT BIOS ----
// Interrupt 15h, AH=83h, AL=0: once microseconds have passed, bit 7 of *flag is set (the
// program clears the byte before). The PC sees the time pass at the program's "nothing
// waiting" answers, and lets the host sleep until then. false (carry set) while another event
// wait runs. The byte must outlive the wait, or the wait be cancelled first.
bool bios_event_wait(uint32_t microseconds, volatile uint8_t* flag);  // 15h/83h, AL=0
void bios_cancel_event_wait();                                        // 15h/83h, AL=1

// ---- File control blocks; the disk transfer area is set with 1Ah ----
void set_disk_transfer_area(uint8_t* dta);  // 1Ah
uint8_t* disk_transfer_area();
uint8_t open_file(Fcb& fcb);           // 0Fh; 0 or FFh
uint8_t close_file(Fcb& fcb);          // 10h; 0 or FFh
uint8_t search_first(const Fcb& fcb);  // 11h; 0 (an unopened FCB in the DTA) or FFh
uint8_t search_next(const Fcb& fcb);   // 12h
uint8_t delete_file(const Fcb& fcb);   // 13h; 0 or FFh
uint8_t sequential_read(Fcb& fcb);     // 14h; 0, 1 (end, no data), 3 (partial record)
uint8_t sequential_write(Fcb& fcb);    // 15h; 0, 1 (disk full), 2
uint8_t create_file(Fcb& fcb);         // 16h; 0 or FFh
// 23h; 0 or FFh. The random record field gets the size in records of the record size given.
uint8_t file_size(Fcb& fcb);
// The emulated DOS's own, beyond MS-DOS: 16h for a file written aside, under a name no search
// reports and no open finds, that takes the FCB's name (which may change meanwhile) at its
// close (10h), replacing a file of that name only then. 0 or FFh; a device is created as 16h
// creates it.
uint8_t create_file_aside(Fcb& fcb);
// Closes and removes a file created aside, leaving its FCB's name as it was; any other open
// FCB is closed as 10h closes it. 0 or FFh.
uint8_t discard_file_aside(Fcb& fcb);
// 29h: parses a file name at text into fcb; returns 0, 1 (wildcards) or FFh (bad drive) and
// the number of characters taken. Bits of control as MS-DOS defines them.
struct ParseResult {
    uint8_t status;
    size_t consumed;
};
ParseResult parse_file_name(const char* text, uint8_t control, Fcb& fcb);

// ---- Handles ----
using Handle = uint16_t;
constexpr Handle stdin_handle = 0, stdout_handle = 1, stderr_handle = 2, aux_handle = 3,
                 printer_handle = 4;

enum Error : uint16_t {
    error_invalid_function = 1,
    error_file_not_found = 2,
    error_path_not_found = 3,
    error_too_many_open = 4,
    error_access_denied = 5,
    error_invalid_handle = 6,
    error_not_enough_memory = 8,
    error_invalid_memory_block = 9,
    error_bad_format = 11,
    error_invalid_access = 12,
    error_invalid_drive = 15,
    error_no_more_files = 18,
    error_not_ready = 21,  // a COM port whose line is lost
};

template <class T>
struct Result {
    T value{};
    uint16_t error = 0;  // 0 on success
    bool ok() const { return error == 0; }
};

enum AccessMode : uint8_t { access_read = 0, access_write = 1, access_read_write = 2 };
enum SeekOrigin : uint8_t { seek_start = 0, seek_current = 1, seek_end = 2 };

Result<Handle> open_handle(const char* name, uint8_t access);                 // 3Dh
Result<Handle> create_handle(const char* name, uint16_t attributes);          // 3Ch
uint16_t close_handle(Handle h);                                              // 3Eh
Result<uint16_t> read_handle(Handle h, void* buffer, uint16_t count);         // 3Fh
Result<uint16_t> write_handle(Handle h, const void* buffer, uint16_t count);  // 40h
Result<uint32_t> seek_handle(Handle h, int32_t offset, uint8_t origin);       // 42h
Result<uint16_t> get_attributes(const char* name);                            // 43h mode 0
// 44h/00h: the device information word. A device has bit 7 set, and bit 6 set until its
// input ends; a file has bit 7 clear (no other bit of it is kept).
constexpr uint16_t device_bit = 0x80;
constexpr uint16_t input_not_ended_bit = 0x40;
Result<uint16_t> device_information(Handle h);                                         // 44h/00h
Result<bool> input_ready(Handle h);                                                    // 44h/06h
Result<uint16_t> read_control_channel(Handle h, void* buffer, uint16_t count);         // 44h/02h
Result<uint16_t> write_control_channel(Handle h, const void* buffer, uint16_t count);  // 44h/03h
// 47h: the current directory of drive (0 = default, 1 = A) without drive or leading "\".
Result<bool> get_current_directory(uint8_t drive, char* buffer64);

// ---- Program segment prefix and environment ----
// The running program's segment prefix as the program reads it from the block at its segment
// (exec.h): the fields at their offsets, the environment at the segment that offset 2Ch names.
struct ProgramSegmentPrefix {
    uint16_t top_of_memory;       // offset 2
    const uint8_t* command_tail;  // offset 80h: length byte, text, carriage return
    const char* environment;      // NUL-ended strings, then an empty one
};
ProgramSegmentPrefix program_segment_prefix();

[[noreturn]] void terminate(uint8_t exit_code);  // 4Ch

// ---- The end of the keyboard input (the emulated PC's own; MS-DOS has no such service) ----
// handler is called once, in place of the key a console read waits for, when the keyboard
// input has ended for good: a keyboard that is not a terminal is at its end (for the reads that
// wait), or the host has asked the program to end (SIGTERM, SIGHUP; for every read, after the
// Control-C that the keyboard gives first, so that whatever runs stops as Control-C stops it).
// It is to end the program (4Ch); without one, or when it returns, the program ends with exit
// code 0.
void set_input_end_handler(InterruptHandler handler);

}  // namespace dos
