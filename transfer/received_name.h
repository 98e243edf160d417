#pragma once
// The steps of naming a received file that create_output_file puts together.

#include <cstdint>

namespace tarnel {

// The control block's name and extension from the decoded header text in the packet data
// area, each character made legal; the drive stays when one was given.
void name_from_header();

// Characters of the control block's name part up to its first blank.
uint8_t name_part_length();

// A name no entry holds, made with "&" from the control block's name and shown after the
// warning; false when the tries run out.
bool rename_on_collision(const char* dollar_warning);

}  // namespace tarnel
