#pragma once
// The session log: what the host sends while the PC is a terminal, written through a file
// control block in 128-byte records and cut to its exact length when closed.

#include <cstdint>

#include "platform/dos/fcb.h"

namespace tarnel {

constexpr uint8_t log_record_size = 128;
constexpr uint8_t log_is_open = 0xFF;

struct SessionLog {
    uint8_t open = 0;  // 0, or log_is_open
    dos::Fcb fcb = {};
    uint8_t buffer[log_record_size] = {};
    uint8_t fill = 0;  // next position in buffer
    uint8_t free_count = log_record_size;
};

extern SessionLog session_log;

// Replaces any file of the control block's name, then starts the log empty. False when DOS
// cannot create it.
bool open_session_log();

bool session_log_open();

// Appends one received character; a full buffer is written as one record. A write that fails
// is told once and ends the log.
void log_character(uint8_t c);

// Ends the file with a Control-Z and its exact length, and closes it.
void close_session_log();

// EXIT's part: with a log open, says "[closing log file]" and closes it.
void close_session_log_on_exit();

void reset_session_log();

}  // namespace tarnel
