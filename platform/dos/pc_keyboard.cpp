#include "platform/dos/pc_keyboard.h"

#include "platform/dos/machine.h"

namespace dos {

namespace {

constexpr uint8_t escape = 0x1B;
constexpr uint8_t control_c = 0x03;
constexpr uint8_t extended_key = 0x00;

}  // namespace

uint8_t PcKeyboard::take_ready() {
    const uint8_t c = ready_[ready_first_];
    ready_first_ = (ready_first_ + 1) % sizeof ready_;
    --ready_count_;
    return c;
}

// Typed too far ahead, a key is lost, as on a full keyboard buffer.
void PcKeyboard::make_ready(uint8_t c) {
    if (ready_count_ < sizeof ready_) {
        ready_[(ready_first_ + ready_count_) % sizeof ready_] = c;
        ++ready_count_;
    }
}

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
            make_ready(extended_key);
            make_ready(answer.scan_code);
            break;
        case KeySequence::unknown:
            break;
        case KeySequence::not_begun:
            sequence_length_ = 0;
            make_ready(escape);
            if (c == escape) {
                return add_to_sequence(c);
            }
            make_ready(c);
            return true;
    }
    sequence_length_ = 0;
    return true;
}

void PcKeyboard::give_up_sequence() {
    for (size_t i = 0; i < sequence_length_; ++i) {
        make_ready(sequence_[i]);
    }
    sequence_length_ = 0;
}

bool PcKeyboard::time_is_up() const {
    return hundredths_since(sequence_since_) >= escape_wait;
}

std::optional<uint8_t> PcKeyboard::wait_key() {
    for (;;) {
        if (ready_count_ > 0) {
            return take_ready();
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
    if (ready_count_ > 0) {
        return take_ready();
    }
    if (sequence_length_ > 0) {
        give_up_sequence();
        return take_ready();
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
    if (ready_count_ == 0 || ready_[ready_first_] != control_c) {
        return false;
    }
    take_ready();
    return true;
}

PcKeyboardInstallation::PcKeyboardInstallation() : keyboard_(machine_host().console()) {
    install_console(&keyboard_);
}

PcKeyboardInstallation::~PcKeyboardInstallation() {
    install_console(nullptr);
}

}  // namespace dos
