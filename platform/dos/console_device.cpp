/*
 * Gives programs console input a line at a time, and console output. A read that finds the buffer
 * used up first collects a whole edited line, then hands it out over as many reads as the caller
 * needs.
 */
#include <algorithm>
#include <cstring>

#include "platform/dos/builtin_devices.h"
#include "platform/dos/control_c.h"
#include "platform/dos/machine.h"

namespace dos {

namespace {

constexpr uint8_t control_c = 0x03;
constexpr uint8_t backspace = 0x08;
constexpr uint8_t delete_key = 0x7F;
constexpr uint8_t carriage_return = 0x0D;

void echo(const char* text) {
    console().write(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

}  // namespace

void ConsoleDevice::read_line() {
    check_control_c();
    size_t length = 0;
    for (;;) {
        const uint8_t key = read_char_raw();  // 07h
        if (key == control_c) {
            control_c_detected();
            // If the handler returns, the line starts over empty.
            length = 0;
        } else if (key == carriage_return) {
            break;
        } else if (key == backspace || key == delete_key) {
            if (length > 0) {
                --length;
                echo("\b \b");
            }
        } else if (length < line_size) {
            // A key past line_size is dropped without echo, so the last two bytes of line_ stay
            // free for CR LF.
            line_[length++] = key;
            console().write(&key, 1);
        }
    }
    echo("\r\n");
    line_[length++] = '\r';
    line_[length++] = '\n';
    take_ = 0;
    end_ = length;
}

Result<uint16_t> ConsoleDevice::read(uint8_t* buffer, uint16_t count) {
    if (take_ == end_) {
        read_line();
    }
    // "ab" and Enter leave 4 bytes: a read of 3 takes "ab" and CR, the next gets LF without
    // waiting.
    size_t n = std::min<size_t>(count, end_ - take_);
    std::memcpy(buffer, line_ + take_, n);
    take_ += n;
    return {static_cast<uint16_t>(n), 0};
}

Result<uint16_t> ConsoleDevice::write(const uint8_t* data, uint16_t count) {
    check_control_c();
    console().write(data, count);
    return {count, 0};
}

bool ConsoleDevice::input_ended() {
    return take_ >= end_ && console().input_ended();
}

bool ConsoleDevice::input_ready() {
    if (take_ < end_ || console().key_waiting()) {
        return true;
    }
    idle();
    return false;
}

}  // namespace dos
