#include "platform/dos/pc_keyboard.h"

#include "platform/dos/machine.h"

namespace dos {

namespace {

constexpr uint8_t escape = 0x1B;
constexpr uint8_t control_c = 0x03;
constexpr uint8_t extended_key = 0x00;

}  // namespace

bool PcKeyboard::add_to_sequence(uint8_t c) {
    sequence_[sequence_length_++] = c;
    const SequenceAnswer answer = read_key_sequence(sequence_, sequence_length_);
    switch (answer.kind) {
        case KeySequence::incomplete:
            if (sequence_length_ == 1) {
                sequence_since_ = clock_hundredths();
            }
            return false;
        case KeySequence::key:
            ready_.push_back(extended_key);
            ready_.push_back(answer.scan_code);
            break;
        case KeySequence::unknown:
            break;
        case KeySequence::not_begun:
            sequence_length_ = 0;
            ready_.push_back(escape);
            if (c == escape) {
                return add_to_sequence(c);
            }
            ready_.push_back(c);
            return true;
    }
    sequence_length_ = 0;
    return true;
}

void PcKeyboard::give_up_sequence() {
    for (size_t i = 0; i < sequence_length_; ++i) {
        ready_.push_back(sequence_[i]);
    }
    sequence_length_ = 0;
}

bool PcKeyboard::time_is_up() const {
    return hundredths_since(sequence_since_) >= escape_wait;
}

std::optional<uint8_t> PcKeyboard::wait_key() {
    for (;;) {
        if (!ready_.empty()) {
            return ready_.pop_front();
        }
        if (sequence_length_ > 0) {
            if (const std::optional<uint8_t> c = terminal_.poll_key()) {
                add_to_sequence(*c);
            } else if (time_is_up()) {
                give_up_sequence();
            } else {
                idle();  // the rest of the sequence, or its time, will come
            }
            continue;
        }
        const std::optional<uint8_t> c = terminal_.wait_key();
        if (!c || *c != escape) {
            return c;
        }
        add_to_sequence(*c);
    }
}

// The host's sequences as they came, a sequence begun by a read that waited included.
std::optional<uint8_t> PcKeyboard::poll_key() {
    if (!ready_.empty()) {
        return ready_.pop_front();
    }
    if (sequence_length_ > 0) {
        give_up_sequence();
        return ready_.pop_front();
    }
    return terminal_.poll_key();
}

bool PcKeyboard::key_waiting() {
    return holding() || terminal_.key_waiting();
}

bool PcKeyboard::take_control_c() {
    if (!holding()) {
        return terminal_.take_control_c();
    }
    if (ready_.empty() || ready_.front() != control_c) {
        return false;
    }
    ready_.pop_front();
    return true;
}

PcKeyboardInstallation::PcKeyboardInstallation() : keyboard_(machine_host().console()) {
    install_console(&keyboard_);
}

PcKeyboardInstallation::~PcKeyboardInstallation() {
    install_console(nullptr);
}

}  // namespace dos
