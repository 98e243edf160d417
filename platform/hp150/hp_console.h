#pragma once
// The HP-150's console in front of the host terminal: keys pass through as they are, what the
// program writes goes through the escape translator. While a ConsoleInstallation lives, every
// console service of the emulated DOS uses it.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/host/host.h"
#include "platform/hp150/escape_translator.h"

namespace hp150 {

class HpConsole : public host::Console {
  public:
    explicit HpConsole(host::Console& terminal) : terminal_(terminal) {}

    std::optional<uint8_t> poll_key() override { return terminal_.poll_key(); }
    bool key_waiting() override { return terminal_.key_waiting(); }
    std::optional<uint8_t> wait_key() override { return terminal_.wait_key(); }
    bool take_control_c() override { return terminal_.take_control_c(); }
    bool input_ended() override { return terminal_.input_ended(); }
    void write(const uint8_t* data, size_t count) override;

  private:
    host::Console& terminal_;
    EscapeTranslator translator_;
};

// Puts an HpConsole in front of keyboard (the running machine's console when none is given),
// and takes it away again.
class ConsoleInstallation {
  public:
    ConsoleInstallation();
    explicit ConsoleInstallation(host::Console& keyboard);
    ~ConsoleInstallation();
    ConsoleInstallation(const ConsoleInstallation&) = delete;
    ConsoleInstallation& operator=(const ConsoleInstallation&) = delete;

  private:
    HpConsole console_;
};

}  // namespace hp150
