#pragma once
// A command in a detached tmux pane of its own server: keys sent by tmux's key names, the
// screen read back with renditions and character sets (capture-pane -e).

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/tmux_screen.h"

namespace tarnel::test {

class TmuxPane {
  public:
    TmuxPane(const std::string& command, int rows, int columns) : rows_(rows) {
        static std::atomic<int> counter{0};
        tmux_ = "tmux -L tmux-pane-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter++) + " -f /dev/null ";
        run(tmux_ + "new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
            " '" + command + "'");
    }
    ~TmuxPane() { run(tmux_ + "kill-server 2>/dev/null"); }
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Keys by tmux's names ("Enter", "Up", "KP5"), or literal text with literal set.
    void send(const std::string& keys, bool literal = false) const {
        run(tmux_ + "send-keys -t 0 " + (literal ? "-l '" + keys + "'" : keys));
    }

    std::vector<std::string> rows() const {
        std::istringstream pane(run(tmux_ + "capture-pane -p -e -t 0"));
        std::vector<std::string> rows(static_cast<size_t>(rows_));
        for (std::string& row : rows) {
            std::getline(pane, row);
        }
        return rows;
    }

    // Waits until the screen shows text, differs from before (when given) and has stayed
    // the same for a moment (what draws it has gone on to wait for a key); the screen then,
    // or nothing at the time limit.
    std::optional<std::vector<std::string>> settled(
        const std::string& text, std::chrono::milliseconds limit,
        const std::vector<std::string>& before = {}) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::vector<std::string> last;
        int same = 0;
        while (std::chrono::steady_clock::now() < end) {
            std::vector<std::string> now = rows();
            same = now == last ? same + 1 : 0;
            if (same >= 3 && contains(now, text) && now != before) {
                return now;
            }
            last = std::move(now);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        return std::nullopt;
    }

    static bool contains(const std::vector<std::string>& rows, const std::string& text) {
        for (const std::string& row : rows) {
            if (row.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

  private:
    static std::string run(const std::string& command) { return command_output(command); }

    std::string tmux_;
    int rows_;
};

}  // namespace tarnel::test
