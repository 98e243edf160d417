/*
 * Takes a telnet stream apart byte by byte and reports what it finds to the TelnetEvents passed
 * in. feed gives each byte to the handler of the current state, which also picks the state for the
 * next byte. State and partial value are members, so a sequence split between two calls carries
 * on.
 */
#include "platform/host/telnet_parser.h"

namespace host {

void TelnetParser::feed(const uint8_t* bytes, size_t count, TelnetEvents& events) {
    for (size_t i = 0; i < count; ++i) {
        const uint8_t c = bytes[i];
        switch (state_) {
            case State::data:
                in_data(c, events);
                break;
            case State::command:
                in_command(c, events);
                break;
            case State::option:
                in_option(c, events);
                break;
            case State::sub_option:
                in_sub_option(c);
                break;
            case State::sub_value:
                in_sub_value(c);
                break;
            case State::sub_command:
                in_sub_command(c, events);
                break;
        }
    }
}

void TelnetParser::in_data(uint8_t c, TelnetEvents& events) {
    if (c == telnet::iac) {
        state_ = State::command;
    } else {
        events.data(c);
    }
}

void TelnetParser::in_command(uint8_t c, TelnetEvents& events) {
    state_ = State::data;
    // Tested before the comparison with will, which 255 would pass too; that one is left with 251
    // to 254.
    if (c == telnet::iac) {
        events.data(c);
    } else if (c >= telnet::will) {
        verb_ = c;
        state_ = State::option;
    } else if (c == telnet::sb) {
        state_ = State::sub_option;
    } else {
        events.command(c);
    }
}

void TelnetParser::in_option(uint8_t c, TelnetEvents& events) {
    state_ = State::data;
    events.negotiation(verb_, c);
}

void TelnetParser::in_sub_option(uint8_t c) {
    sub_option_ = c;
    value_length_ = 0;
    value_too_long_ = false;
    state_ = State::sub_value;
}

void TelnetParser::in_sub_value(uint8_t c) {
    if (c == telnet::iac) {
        state_ = State::sub_command;
    } else {
        keep_value_byte(c);
    }
}

// IAC SE ends the subnegotiation and IAC IAC is a 255 in its value. Any other command there
// breaks the rules: the subnegotiation is dropped and the command taken as it stands.
void TelnetParser::in_sub_command(uint8_t c, TelnetEvents& events) {
    if (c == telnet::iac) {
        // So 255 250 44 1 255 255 255 240 ends as option 44 with the two value bytes 1 and 255.
        keep_value_byte(c);
        state_ = State::sub_value;
    } else if (c == telnet::se) {
        state_ = State::data;
        if (!value_too_long_) {
            // value_ is used again by the next subnegotiation, so a receiver must copy what it
            // wants to keep.
            events.subnegotiation(sub_option_, value_, value_length_);
        }
    } else {
        // Sets the next state as well: a WILL here goes on to wait for its option.
        in_command(c, events);
    }
}

void TelnetParser::keep_value_byte(uint8_t c) {
    if (value_length_ < most_value_bytes) {
        value_[value_length_++] = c;
    } else {
        // The 65th byte gets here; the value is then dropped whole instead of being passed on cut
        // short.
        value_too_long_ = true;
    }
}

}  // namespace host
