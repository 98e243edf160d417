#pragma once
// Runs parser code on the fake PC: keys typed in, the screen after the first prompt out.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/process_state.h"
#include "core/settings.h"
#include "core/system_layer.h"
#include "parser/parser.h"
#include "parser/take_stack.h"
#include "tests/support/fake_pc.h"
#include "tests/support/program_state.h"

namespace tarnel::test {

class ParserTest : public ::testing::Test {
  protected:
    static constexpr char prompt[] = "P>$";
    static constexpr std::string_view shown_prompt = "\r\nP>";

    ParserTest() {
        reset_program_state();
        process.dos_major = 3;
        dos::set_disk_transfer_area(process.disk_transfer_buffer);  // 1Ah
    }

    // Types keys and runs body at the prompt "P>" (again after every restart) until it returns
    // or the keys run out. Gives what the screen showed after the first prompt.
    std::string run_at_prompt(std::string_view keys, const std::function<void()>& body) {
        pc.type(keys);
        pc.take_screen();
        pc.run([&] { at_prompt(prompt, body); });
        std::string screen = pc.take_screen();
        EXPECT_EQ(screen.substr(0, shown_prompt.size()), shown_prompt);
        return screen.substr(std::min(screen.size(), shown_prompt.size()));
    }

    // What the screen showed while operation ran on the fake PC.
    std::string shown(const std::function<void()>& operation) {
        pc.take_screen();
        pc.run(operation);
        return pc.take_screen();
    }

    // operation says "Command not implemented." and abandons the command: the prompt comes
    // again and runs its body once more, this time without the operation.
    void expect_not_implemented_and_abandoned(const std::function<void()>& operation) {
        int runs = 0;
        std::string screen = run_at_prompt("", [&] {
            if (++runs == 1) {
                operation();
            }
        });
        EXPECT_EQ(screen, "\r\nCommand not implemented.\r\nP>");
        EXPECT_EQ(runs, 2);
    }

    FakePc pc;
};

}  // namespace tarnel::test
