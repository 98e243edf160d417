#pragma once
// The Rainbow terminal's state, kept for the whole run (CONNECT does not reset it), and the
// screen operations its parts share.

#include <cstdint>

#include "core/terminal_settings.h"

namespace tarnel {

constexpr int screen_line_count = 24;
constexpr int screen_line_length = 132;
constexpr int roll_back_lines = 48;
constexpr int saved_cursor_size = 16;

struct ScreenLine {
    uint8_t characters[screen_line_length];
    uint8_t attributes[screen_line_length];
};

// At most 48 lines; pushing onto a full stack drops its oldest line.
class LineStack {
  public:
    void push(const ScreenLine& line);
    bool pop(ScreenLine& line);
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }

  private:
    ScreenLine lines_[roll_back_lines];
    int newest_ = -1;
    int count_ = 0;
};

enum class KeypadMode : uint8_t { numeric, application };
enum class CursorKeyMode : uint8_t { normal, application };

struct TerminalState {
    bool used = false;
    KeypadMode keypad = KeypadMode::numeric;
    CursorKeyMode cursor_keys = CursorKeyMode::normal;
    bool printer_echo = false;
    LineStack lines_above;  // scrolled off the top of the screen
    LineStack lines_below;  // rolled off the bottom by the user
    ScreenLine saved_screen[screen_line_count];
    uint8_t saved_cursor[saved_cursor_size] = {};
    int saved_cursor_length = 0;
    uint8_t host_rendition = 0x0F;  // normal
    uint8_t host_character_sets = 0;
};

extern TerminalState terminal_state;
void reset_terminal_state();

// ---- Screen lines (rows from 1) ----
// Where the row's line lies in screen memory, from the table of line places.
uint16_t line_place(int row);
void copy_screen_line(int row, ScreenLine& line);
void write_screen_line(int row, const ScreenLine& line, uint8_t mode);
void save_cursor();
void restore_cursor();
void save_screen();
void put_saved_screen_back();
// Leaving: plain characters for the local prompt; resuming: the host's again.
void keep_host_rendition();
void give_host_rendition_back();

// ---- Showing what arrives ----
// Shows a character (interrupt 29h), first noting a line that it scrolls off the screen.
void show_on_screen(uint8_t c);
void watch_sequences(uint8_t c);
void reset_sequence_watchers();

// ---- Sending ----
// Through sys_port_output, a failure ignored; with echo also shown on the screen.
void send_to_host(uint8_t c, bool echo);
void send_text_to_host(const char* text, bool echo);

// ---- Keys ----
// The code as typed_key gives it, bit 800h cleared.
void translate_and_send(uint16_t code, const TerminalSettings& block);
void previous_screen();
void next_screen();
void roll_back_line();
void roll_forward_line();
// Lines rolled off the bottom: the screen is not the one the host writes on.
bool rolled_back();
// Rolls forward until it is.
void roll_forward_to_the_host_screen();
void print_screen();

}  // namespace tarnel
