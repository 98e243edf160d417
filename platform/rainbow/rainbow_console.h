#pragma once
// The Rainbow's console in front of the host terminal. Everything written to it goes through
// the screen model on its way to the terminal (ConsoleOutput). Keys from the terminal become
// Rainbow keys (HostKeyParser) in one queue that both readers take from: MS-DOS console input
// reads a key's text byte by byte, firmware function 6 takes whole keys with their codes.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/dos/key_ring.h"
#include "platform/host/host.h"
#include "platform/rainbow/console_output.h"
#include "platform/rainbow/host_keys.h"

namespace rainbow {

class RainbowConsole : public host::Console, private KeyOut {
  public:
    static constexpr int key_queue_size = 64;
    // How long the rest of a key sequence may take to arrive, in hundredths of a second.
    static constexpr uint32_t escape_wait = 5;
    // Of the looks at the keyboard between which the program showed something, every this
    // many asks the terminal for keys.
    static constexpr unsigned busy_looks_per_question = 64;

    RainbowConsole(host::Console& terminal, ScreenMemory& memory);

    // Called before every look at the keyboard (the machine takes in the serial line there).
    void set_poll_hook(void (*hook)()) { poll_hook_ = hook; }

    // Brings the terminal to the model's power-on state; puts its keypad and margins back.
    void power_on();
    void power_off();

    // ---- For the firmware ----
    // The next whole key, when one is waiting and MS-DOS has not begun reading its text.
    std::optional<uint16_t> take_key_code();
    // A key sequence from the terminal has begun and not ended (as the last look found).
    bool key_sequence_pending() const { return parser_.pending(); }
    // Waits no more: a sequence whose time is up becomes its keys. True when a key waits.
    bool settle_keys();
    // Characters and attributes written straight into screen memory at a row and column
    // (from 0), and shown on the terminal without moving its cursor.
    void show_cells(int row, int column, const uint8_t* characters, const uint8_t* attributes,
                    int count);

    ConsoleOutput& output() { return output_; }
    unsigned long bytes_written() const { return bytes_written_; }

    // ---- host::Console ----
    std::optional<uint8_t> poll_key() override;
    bool key_waiting() override;
    bool input_ended() override;
    std::optional<uint8_t> wait_key() override;
    bool take_control_c() override;
    void write(const uint8_t* data, size_t count) override;

  private:
    void key(const RainbowKey& key) override;  // KeyOut
    void collect();
    // Out of line: the looks that do not ask, most of them while the screen is busy, need no
    // registers saved.
    [[gnu::noinline]] void ask_for_keys();
    void feed_key_byte(uint8_t c);
    bool time_is_up() const;
    std::optional<uint8_t> next_text_byte();
    void queue_reply();
    size_t cursor_back(uint8_t* out);
    void pop_key();

    host::Console& terminal_;
    ConsoleOutput output_;
    HostKeyParser parser_;
    uint32_t pending_since_ = 0;
    void (*poll_hook_)() = nullptr;

    dos::KeyRing<RainbowKey, key_queue_size> keys_;
    uint8_t text_taken_ = 0;  // bytes of the first key's text MS-DOS has read
    unsigned long bytes_written_ = 0;
    unsigned long written_at_last_look_ = 0;
    unsigned busy_looks_ = 0;
};

}  // namespace rainbow
