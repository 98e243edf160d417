#pragma once
// The keyboard of an IBM PC in front of the host terminal, for the generic and HP-150 builds:
// what the terminal sends for a cursor, editing or function key (pc_keys.h) is read by the
// input functions that wait for a key (01h, 07h, 08h) as that key's extended code, a 0 and its
// scan code. An ESC is the ESC key unless the rest of a sequence follows within escape_wait.
//
// Direct console input (06h), which terminal programs read, keeps the host's own sequences: in
// CONNECT the far host gets the keys as the user's terminal sends them.
//
// While a PcKeyboardInstallation lives, every console service of the emulated DOS uses it.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/dos/key_ring.h"
#include "platform/dos/pc_keys.h"
#include "platform/host/host.h"

namespace dos {

class PcKeyboard : public host::Console {
  public:
    // How long the rest of a key sequence may take to arrive, in hundredths of a second.
    static constexpr uint32_t escape_wait = 3;

    explicit PcKeyboard(host::Console& terminal) : terminal_(terminal) {}

    std::optional<uint8_t> poll_key() override;
    bool key_waiting() override;
    std::optional<uint8_t> wait_key() override;
    bool take_control_c() override;
    void write(const uint8_t* data, size_t count) override { terminal_.write(data, count); }
    int columns() override { return terminal_.columns(); }
    bool input_ended() override { return !holding() && terminal_.input_ended(); }

  private:
    bool holding() const { return !ready_.empty() || sequence_length_ > 0; }
    // A byte of a sequence begun; false while the sequence may go on.
    bool add_to_sequence(uint8_t c);
    // The sequence waited long enough: its ESC is the ESC key, the rest read anew.
    void give_up_sequence();
    bool time_is_up() const;

    host::Console& terminal_;
    uint8_t sequence_[max_key_sequence] = {};
    size_t sequence_length_ = 0;
    uint32_t sequence_since_ = 0;
    KeyRing<uint8_t, max_key_sequence + 1> ready_;  // what the reads that wait take next
};

// Puts a PcKeyboard in front of the running machine's console, and takes it away again.
class PcKeyboardInstallation {
  public:
    PcKeyboardInstallation();
    ~PcKeyboardInstallation();
    PcKeyboardInstallation(const PcKeyboardInstallation&) = delete;
    PcKeyboardInstallation& operator=(const PcKeyboardInstallation&) = delete;
    host::Console& console() { return keyboard_; }

  private:
    PcKeyboard keyboard_;
};

}  // namespace dos
