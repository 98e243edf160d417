#include <cstring>

#include "app/handlers.h"
#include "app/local_files.h"
#include "app/local_program.h"
#include "core/process_state.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"
#include "platform/dos/exec.h"

namespace tarnel {

namespace {

constexpr char chkdsk_program[] = "chkdsk.com";
constexpr dos::Segment chkdsk_segment = dos::program_end_segment;
constexpr uint16_t image_start = 0x100;
constexpr uint32_t segment_bytes = 0x10000;

// DOS 1 way: MS-DOS comes back here when CHKDSK ends.
void resume_after_chkdsk() {
    dos::set_disk_transfer_area(process.disk_transfer_buffer);  // 1Ah
}

void prepare_program_segment() {
    dos::create_program_segment(chkdsk_segment);  // 26h
    auto* psp = reinterpret_cast<dos::ProgramSegmentBlock*>(dos::memory_at(chkdsk_segment, 0));
    psp->top_of_memory = dos::program_segment_prefix().top_of_memory;
    // The default blocks blank, drive byte 0; the command tail empty rather than blanked with
    // them, since a blank length byte would hand CHKDSK 32 characters of leftovers.
    psp->first_fcb[0] = 0;
    std::memset(psp->first_fcb + 1, ' ', sizeof psp->first_fcb - 1);
    std::memset(psp->second_fcb, ' ', sizeof psp->second_fcb);
    psp->command_tail[0] = 0;
    psp->command_tail[1] = '\r';
    psp->terminate_address = dos::far_address_of(resume_after_chkdsk);
}

// Record by record through the disk transfer buffer, into the segment from 100h on. A file
// longer than the segment stops at its end.
void load_chkdsk_image(dos::Fcb& fcb) {
    for (uint32_t offset = image_start; offset + disk_transfer_size <= segment_bytes;
         offset += disk_transfer_size) {
        const uint8_t result = dos::sequential_read(fcb);  // 14h
        if (result == 1) {
            return;
        }
        std::memcpy(dos::memory_at(chkdsk_segment, static_cast<uint16_t>(offset)),
                    process.disk_transfer_buffer, disk_transfer_size);
        if (result == 3) {
            return;
        }
    }
}

void space_by_loading() {
    dos::Fcb& fcb = local_files.file;
    fcb = {};
    std::memcpy(fcb.name, "CHKDSK  ", 8);
    std::memcpy(fcb.extension, "COM", 3);
    prepare_program_segment();
    if (dos::open_file(fcb) != 0) {                                            // 0Fh
        dos::display_string("\r\nCHKDSK program not found on current disk$");  // 09h
        return;
    }
    fcb.current_block = 0;
    fcb.current_record = 0;
    load_chkdsk_image(fcb);
    dos::close_file(fcb);  // 10h
    dos::start_program(chkdsk_segment);
}

}  // namespace

bool handle_space() {
    if (!comnd_read_confirm()) {
        return false;
    }
    if (process.dos_major != 0) {
        run_program(chkdsk_program, sizeof chkdsk_program - 1);
    } else {
        space_by_loading();
    }
    return true;
}

}  // namespace tarnel
