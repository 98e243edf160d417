/*
 * Stands in for the PC's keyboard, screen, serial lines and clock with buffers in memory, and for
 * its drives with host directories. The constructor hands the object to dos::start_machine, and
 * the emulated DOS then works through the host::Host overrides until the destructor stops the
 * machine. Virtual time advances in run_idle_hooks, reached from idle() and from a key wait that
 * finds no key. Taking a key or line bytes resets idle_for_, so idle() ends programs that poll
 * without getting anything.
 */
#include "tests/support/fake_pc.h"

#include <stdlib.h>

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The FakePc now alive, or null; lets the constructor refuse a second one.
FakePc* installed = nullptr;

}  // namespace

// ---- FakeLine ----

std::string FakeLine::take_sent() {
    std::string taken;
    // The swap leaves sent_ empty, so the next call gives only what was written since.
    taken.swap(sent_);
    return taken;
}

void FakeLine::deliver(std::string_view bytes) {
    incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
}

void FakeLine::deliver(const std::vector<uint8_t>& bytes) {
    incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
}

// Never waits: with 3 bytes queued and a count of 8 it gives 3, and with none it gives 0. An empty
// read does not reset the idle time, so polling a silent line still runs towards the idle limit.
size_t FakeLine::read(uint8_t* buffer, size_t count) {
    size_t n = std::min(count, incoming_.size());
    std::copy_n(incoming_.begin(), n, buffer);
    incoming_.erase(incoming_.begin(), incoming_.begin() + static_cast<std::ptrdiff_t>(n));
    if (n > 0) {
        pc_.note_input();
    }
    return n;
}

bool FakeLine::write(const uint8_t* data, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        sent_ += static_cast<char>(data[i]);
        // Called inside the loop, so an answer the peer delivers to one byte is queued before the
        // next byte is sent.
        if (on_write_) {
            on_write_(data[i], *this);
        }
    }
    return true;
}

bool FakeLine::send_break() {
    ++breaks_;
    return true;
}

bool FakeLine::set_speed(uint32_t baud) {
    speed_ = baud;
    return true;
}

// ---- Keyboard and clock ----

class FakePc::Keyboard : public host::Console {
  public:
    explicit Keyboard(FakePc& pc) : pc_(pc) {}

    std::optional<uint8_t> poll_key() override {
        if (pc_.keys_.empty()) {
            return std::nullopt;
        }
        return take();
    }
    bool key_waiting() override { return !pc_.keys_.empty(); }
    std::optional<uint8_t> wait_key() override {
        // The hooks run once and the queue is looked at again, because a hook may have typed a
        // key.
        if (pc_.keys_.empty()) {
            pc_.run_idle_hooks();
        }
        if (pc_.keys_.empty()) {
            return std::nullopt;
        }
        return take();
    }
    bool take_control_c() override {
        if (pc_.control_c_pending_ == 0) {
            return false;
        }
        // After press_control_c(2) two checks answer false and the third true. The delay is
        // shared, so further pending presses follow at the next checks without one.
        if (pc_.control_c_delay_ > 0) {
            --pc_.control_c_delay_;
            return false;
        }
        --pc_.control_c_pending_;
        return true;
    }
    void write(const uint8_t* data, size_t count) override {
        pc_.screen_.append(reinterpret_cast<const char*>(data), count);
    }
    int columns() override { return pc_.screen_columns_; }

  private:
    uint8_t take() {
        uint8_t key = pc_.keys_.front();
        pc_.keys_.pop_front();
        pc_.note_input();
        return key;
    }

    FakePc& pc_;
};

class FakePc::VirtualClock : public host::Clock {
  public:
    explicit VirtualClock(FakePc& pc) : pc_(pc) {}
    uint32_t hundredths_since_midnight() override { return pc_.now_; }

  private:
    FakePc& pc_;
};

// ---- FakePc ----

FakePc::FakePc() : keyboard_(new Keyboard(*this)), clock_(new VirtualClock(*this)) {
    if (installed != nullptr) {
        throw std::logic_error("only one FakePc may exist at a time");
    }
    installed = this;
    dos::PcConfig config;
    config.drives[0] = make_temporary_directory();
    drives_[0] = config.drives[0];
    dos::start_machine(*this, config);
}

FakePc::~FakePc() {
    // The machine stops first, while the console and clock it was given still exist.
    dos::stop_machine();
    installed = nullptr;
    for (const auto& directory : temporary_directories_) {
        // With an error code remove_all reports failure without throwing a filesystem error out of
        // the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    delete keyboard_;
    delete clock_;
}

int FakePc::run(const std::function<void()>& program) {
    return dos::run_program(program);
}

void FakePc::type(std::string_view keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
}

std::string FakePc::take_screen() {
    std::string taken;
    taken.swap(screen_);
    return taken;
}

void FakePc::set_time(int hours, int minutes, int seconds, int hundredths) {
    // Hundredths since midnight: 12:00:00.00 gives 4,320,000, the value now_ starts with.
    now_ = static_cast<uint32_t>(((hours * 60 + minutes) * 60 + seconds) * 100 + hundredths) %
           host::hundredths_per_day;
}

std::string FakePc::make_temporary_directory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/fake-pc-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real path, which is kept for
    // the destructor to remove.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory");
    }
    temporary_directories_.push_back(pattern);
    return pattern;
}

std::string FakePc::drive_path(char letter) const {
    // Either case works: 'b' and 'B' both give 1. A character outside the letters falls out of 0
    // to 25 and gives an empty path.
    int drive = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    return drive >= 0 && drive < 26 ? drives_[drive] : std::string();
}

std::string FakePc::add_drive(char letter) {
    std::string directory = make_temporary_directory();
    if (!map_drive(letter, directory)) {
        throw std::invalid_argument("no such drive letter");
    }
    return directory;
}

bool FakePc::map_drive(char letter, const std::string& directory) {
    // drives_ changes only once the emulated DOS has accepted the letter, so drive_path() keeps
    // naming the directory that DOS uses.
    if (!dos::map_drive(letter, directory)) {
        return false;
    }
    drives_[std::toupper(static_cast<unsigned char>(letter)) - 'A'] = directory;
    return true;
}

void FakePc::write_file(const std::string& name, std::string_view content, char drive) {
    std::ofstream file(drive_path(drive) + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::optional<std::string> FakePc::read_file(const std::string& name, char drive) const {
    std::ifstream file(drive_path(drive) + "/" + name, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream content;
    // An empty file inserts nothing and yields an empty string, distinct from the nullopt of a
    // file that cannot be opened.
    content << file.rdbuf();
    return content.str();
}

std::vector<std::string> FakePc::files(char drive) const {
    std::vector<std::string> names;
    std::error_code ignored;
    // With an error code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(drive_path(drive), ignored)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void FakePc::set_dos_version(uint8_t major, uint8_t minor) {
    dos::set_reported_version({major, minor});
}

void FakePc::set_command_tail(std::string_view text) {
    dos::set_command_tail(std::string(text));
}

host::Console& FakePc::console() {
    return *keyboard_;
}

host::Clock& FakePc::clock() {
    return *clock_;
}

host::Line* FakePc::line(int port) {
    FakeLine* line = port == 1 ? &com1_ : port == 2 ? &com2_ : nullptr;
    return line != nullptr && line->connected() ? line : nullptr;
}

void FakePc::printer_write(const uint8_t* data, size_t count) {
    printer_.append(reinterpret_cast<const char*>(data), count);
}

void FakePc::error_write(const uint8_t* data, size_t count) {
    errors_.append(reinterpret_cast<const char*>(data), count);
}

void FakePc::start_event_interval(uint32_t microseconds) {
    event_running_ = true;
    // Rounded up to whole hundredths, so an interval never ends early: 15,000 microseconds become
    // 2, and 0 has ended at once.
    event_left_ = (microseconds + 9999) / 10000;
}

void FakePc::run_idle_hooks() {
    ++idle_polls_;
    // Time moves before the hooks run, so they see the new time and a set_time() made by one of
    // them stands.
    now_ = (now_ + idle_step) % host::hundredths_per_day;
    idle_for_ += idle_step;
    // The minimum stops the unsigned count at 0 instead of letting it wrap.
    event_left_ -= std::min(event_left_, idle_step);
    if (on_idle_) {
        on_idle_(*this);
    }
    for (FakeLine* line : {&com1_, &com2_}) {
        if (line->on_idle_) {
            line->on_idle_(*line);
        }
    }
}

void FakePc::idle() {
    run_idle_hooks();
    // Tested after the hooks, so a key typed by one keeps the program going. At the default limit
    // of 60,000 hundredths and a step of 1, the 60,000th fruitless poll in a row ends it.
    if (keys_.empty() && control_c_pending_ == 0 && idle_for_ >= idle_limit_) {
        throw dos::ProgramEnd{0};
    }
}
