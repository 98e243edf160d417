#pragma once
// The file side of a transfer: the one control block that the parser fills and the open file
// uses, the copy a wildcard search works through, and the marks of an open file. A file is
// open for sending or for receiving, never both.

#include <cstddef>
#include <cstdint>

#include "platform/dos/fcb.h"

namespace tarnel {

struct TransferFile {
    dos::Fcb fcb{};
    dos::Fcb saved_search{};      // the wildcard name and MS-DOS's place in the search
    uint32_t remaining_size = 0;  // bytes of the file being sent not read yet
    bool need_first_record = false;
    bool end_reached = false;
    uint8_t name_length = 0;  // characters of the name part of the file being created
    uint16_t free_in_last_record = 0;
    bool open_for_sending = false;
    bool open_for_receiving = false;
    // The output file, written aside, is to replace a file of its name once it is whole.
    bool replaces_file = false;
    // A file of this transaction did not arrive whole (kept or removed).
    bool incomplete_seen = false;
    // The drive a RECEIVE B: named (1 = A), kept for every file of the transaction; 0 when
    // none was named. The parser's drive flag lasts for the first file only.
    uint8_t batch_drive = 0;
};

extern TransferFile transfer_file;

constexpr int name_part_size = sizeof(dos::Fcb::name);
constexpr int extension_size = sizeof(dos::Fcb::extension);
constexpr int directory_form_size = name_part_size + extension_size;

// The control block's name and extension as the one 11-character directory form they are.
char* directory_form(dos::Fcb& fcb);

void reset_transfer_file();

// The control block's current block, record size, current and random record set to 0, before
// the open or create that starts a file.
void clear_record_position();

// The transfer's files go through the disk transfer buffer of the process.
void use_disk_transfer_buffer();

// Closes the control block's file (10h) and clears its open mark; an output file then takes
// its name. The result of the close.
uint8_t close_file();

// Removes the output file, which was created aside, and clears its open mark.
void discard_file();

// If a file is open for the transfer, ends it: a file being sent is closed, and an output file
// (only when to_screen is off) ends as a file that did not arrive whole, without the data
// still in its buffer.
void transfer_file_abort();

}  // namespace tarnel
