#pragma once
// The Rainbow build on the fake PC: a fresh program state, the machine attached, and a
// console in front of the machine's that records what the build writes before the Rainbow's
// console turns it into what the host terminal gets.

#include <gtest/gtest.h>

#include <string>

#include "core/system_layer.h"
#include "platform/dos/pc.h"
#include "platform/rainbow/machine.h"
#include "system/rainbow/terminal_state.h"
#include "terminal/key_definitions.h"
#include "tests/support/fake_pc.h"
#include "tests/support/program_state.h"

namespace tarnel::test {

// Passes everything to the Rainbow's console; keeps what was written, and the setup's
// console mode byte at every write.
class RecordingConsole : public host::Console {
  public:
    explicit RecordingConsole(host::Console& console) : console_(console) {}

    std::optional<uint8_t> poll_key() override { return console_.poll_key(); }
    bool key_waiting() override { return console_.key_waiting(); }
    std::optional<uint8_t> wait_key() override { return console_.wait_key(); }
    bool take_control_c() override { return console_.take_control_c(); }
    void write(const uint8_t* data, size_t count) override {
        written.append(reinterpret_cast<const char*>(data), count);
        modes.push_back(
            static_cast<char>(rainbow::peek(rainbow::setup_segment, rainbow::console_mode_offset)));
        console_.write(data, count);
    }

    std::string take() {
        std::string taken;
        taken.swap(written);
        modes.clear();
        return taken;
    }

    std::string written;
    std::string modes;

  private:
    host::Console& console_;
};

class RainbowTest : public ::testing::Test {
  protected:
    RainbowTest() {
        reset_program_state();
        reset_key_definitions();
        reset_terminal_state();
        dos::install_console(&recorder);
        pc.take_screen();
    }
    ~RainbowTest() override {
        sys_port_restore();
        dos::install_console(&machine.console());
    }

    // What the build wrote while operation ran.
    std::string written_by(const std::function<void()>& operation) {
        recorder.take();
        pc.run(operation);
        return recorder.take();
    }

    void arrive(const std::string& bytes) {
        machine.arrive(reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<int>(bytes.size()));
    }

    std::string take_all_input() {
        std::string taken;
        while (std::optional<uint8_t> c = sys_port_input()) {
            taken.push_back(static_cast<char>(*c));
        }
        return taken;
    }

    rainbow::VtScreen& screen() { return machine.console().output().screen(); }

    FakePc pc;
    rainbow::RainbowMachine machine;
    RecordingConsole recorder{machine.console()};
};

}  // namespace tarnel::test
