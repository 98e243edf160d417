#pragma once
// The stack of command sources read before the keyboard: command files (TAKE and the start-up
// file), the program's command line and macro bodies. While it is not empty, the parser takes
// its characters from the source on top.

#include <cstddef>
#include <cstdint>

#include "platform/dos/dos.h"
#include "platform/dos/fcb.h"

namespace tarnel {

constexpr uint8_t take_stack_depth = 5;
constexpr size_t take_buffer_size = 128;
constexpr size_t path_name_size = 100;  // a name built by find_on_path, with its NUL

// The kind byte of a frame; any other value is a file read through a file control block, and is
// that block's drive byte.
constexpr uint8_t frame_kind_handle = 0xFE;
constexpr uint8_t frame_kind_memory = 0xFF;

struct TakeFrame {
    uint8_t kind = 0;
    dos::Fcb fcb = {};       // DOS 1 files only
    dos::Handle handle = 0;  // DOS 2 files only
    uint8_t buffer[take_buffer_size] = {};
    const uint8_t* next = nullptr;  // into buffer, or into a macro body read in place
    uint8_t left_in_buffer = 0;
    uint32_t left_in_source = 0;  // 0: the source has ended
};

struct TakeStack {
    TakeFrame frames[take_stack_depth];
    uint8_t level = 0;  // frames in use; 0 means the keyboard is the command source
    // Macros expanded since a line last came from the keyboard or a file: a macro that runs
    // itself never comes back to either.
    uint8_t chained_expansions = 0;
};

extern TakeStack take_stack;

bool take_stack_empty();
bool take_stack_full();

// The parser's character source while the stack is not empty. Never fails: the end of a source
// (or a Control-Z in it) closes and removes it and gives a carriage return.
uint8_t next_source_character();

// Start-up: the command tail first, then MSTARNEL.INI on top of it.
void push_command_line();
void open_startup_file();

// Pushes an in-memory source read in place (a macro body). False when the stack is full.
bool push_text_source(const uint8_t* text, uint8_t length);

// The name under which DOS finds name (as given, or in a PATH directory). DOS 2 only.
bool find_on_path(const char* name, char (&found)[path_name_size]);

// A line comes from the keyboard or a file: the macros it runs start a new chain.
void end_macro_chain();

void reset_take_stack();

// For the code that opens sources (TAKE, start-up, DO): the frame a push would use (nullptr
// when all five are in use), the push itself, and the first or next fill of a file frame.
TakeFrame* next_free_frame();
void push_frame();
void fill_take_buffer(TakeFrame& frame);

// Opens a command file into the next free frame and pushes it (showing a new line when
// take_echo is on). By handle: the name is looked for along the PATH. By file control block:
// the frame's fcb has been filled by the caller. False when the file cannot be opened.
bool push_handle_file(const char* name);
bool push_fcb_file(TakeFrame& frame);

}  // namespace tarnel
