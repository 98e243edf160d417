#pragma once
// The programs of an end-to-end test, each under a pseudo-terminal of its own and working in a
// temporary directory of its own, so that no MSTARNEL.INI of elsewhere is read. The programs
// are ended, and the directories removed, when the test ends.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/test_files.h"

namespace tarnel::test {

class ProgramSessions : public testing::Test {
  protected:
    // A new, empty directory.
    const std::filesystem::path& new_directory();

    // Starts program (its name in the build tree) with the arguments, in directory, with the
    // environment changes of SessionOptions.
    PtySession& start_program(const std::string& program, std::vector<std::string> arguments,
                              const std::filesystem::path& directory,
                              std::vector<std::string> environment = {});

    // Types line and Return; the program shows reply (if any), then its prompt on a new line.
    static ::testing::AssertionResult command(PtySession& session, const std::string& line,
                                              std::string_view reply = {});

    // EXIT, the program's end with status (0: the last exchange with the other side, if any,
    // went well; 1: it failed or was interrupted), and the terminal as it was.
    static void exit_program(PtySession& session, int status = 0);
    // The same at the end of a test whose exchanges may have failed: either status will do.
    static void exit_after_any_outcome(PtySession& session);

    // Waits until both show text, reading both screens meanwhile: a program whose screen is
    // not read stops when its terminal's buffer is full.
    static bool both_show(PtySession& one, PtySession& other, std::string_view text,
                          std::chrono::milliseconds limit);

  private:
    // The sessions go first, so no program still works in a directory being removed.
    std::vector<std::unique_ptr<TemporaryDirectory>> directories_;
    std::vector<std::unique_ptr<PtySession>> sessions_;
};

// mstarnel-generic alone, in a directory of its own that is its drive A.
class GenericSession : public ProgramSessions {
  protected:
    PtySession& start(std::vector<std::string> arguments = {},
                      std::vector<std::string> environment = {}) {
        return start_program("mstarnel-generic", std::move(arguments), directory_,
                             std::move(environment));
    }

    void write_file(const std::string& name, const std::string& contents) const {
        test::write_file(directory_ / name, contents);
    }

    const std::filesystem::path directory_ = new_directory();
};

}  // namespace tarnel::test
