/*
 * Turns a byte stream into terminal events, one byte per feed() call, keeping its state between
 * calls so that a sequence may arrive in pieces. Outside strings, feed() sends control bytes to
 * anywhere() and the rest to the current state's handler, which either absorbs the byte or
 * completes an event. A sequence builds up in pending_, which begin_sequence() clears and
 * dispatch() returns. Text inside a string is dropped.
 */
#include "platform/rainbow/vt_parser.h"

#include <algorithm>

namespace rainbow {

namespace {

constexpr uint8_t esc = 0x1B;
constexpr uint8_t del = 0x7F;
constexpr uint8_t bel = 0x07;
constexpr uint8_t can = 0x18;
constexpr uint8_t sub = 0x1A;

bool is_intermediate(uint8_t c) {
    return c >= 0x20 && c <= 0x2F;
}
bool is_final(uint8_t c) {
    return c >= 0x40 && c <= 0x7E;
}
bool is_digit(uint8_t c) {
    return c >= '0' && c <= '9';
}
bool is_marker(uint8_t c) {
    return c >= 0x3C && c <= 0x3F;
}

VtEvent simple(VtEvent::Kind kind, uint8_t c) {
    VtEvent event;
    event.kind = kind;
    event.final = c;
    return event;
}

}  // namespace

// Indexed by the value of state_, so the order must be that of the State enumerators.
const VtParser::Step VtParser::steps[] = {
    &VtParser::on_ground,     &VtParser::on_escape,    &VtParser::on_escape_intermediate,
    &VtParser::on_csi_entry,  &VtParser::on_csi_param, &VtParser::on_csi_intermediate,
    &VtParser::on_csi_ignore, &VtParser::on_string,    &VtParser::on_string_escape,
};

std::optional<VtEvent> VtParser::feed(uint8_t c) {
    // Dropped before any state sees it, so a DEL inside a sequence does not break it.
    if (c == del) {
        return std::nullopt;
    }
    // The string states take their own controls: there an ESC may be the first half of the
    // terminator, and other controls must not be executed.
    if (state_ != string && state_ != string_escape && (c < 0x20 || c == esc)) {
        return anywhere(c);
    }
    return (this->*steps[state_])(c);
}

// Controls act in the middle of a sequence without ending it (VT100 behaviour); CAN and SUB
// abandon the sequence; ESC starts a new one.
std::optional<VtEvent> VtParser::anywhere(uint8_t c) {
    if (c == esc) {
        begin_sequence(escape);
        return std::nullopt;
    }
    if (c == can || c == sub) {
        state_ = ground;
        return std::nullopt;
    }
    return simple(VtEvent::execute, c);
}

void VtParser::begin_sequence(State next) {
    pending_ = VtEvent{};
    param_index_ = 0;
    state_ = next;
}

std::optional<VtEvent> VtParser::on_ground(uint8_t c) {
    // C1 controls (80h to 9Fh) have no meaning on a 7-bit VT100 line and show nothing.
    if (c >= 0x80 && c < 0xA0) {
        return std::nullopt;
    }
    return simple(VtEvent::print, c);
}

std::optional<VtEvent> VtParser::on_escape(uint8_t c) {
    if (is_intermediate(c)) {
        collect(c);
        state_ = escape_intermediate;
        return std::nullopt;
    }
    switch (c) {
        case '[':
            begin_sequence(csi_entry);
            return std::nullopt;
        case ']':
        case 'P':
        case 'X':
        case '^':
        case '_':
            // OSC, DCS, SOS, PM and APC: the text is swallowed up to its end and gives no event.
            state_ = string;
            return std::nullopt;
    }
    if (c >= 0x30 && c <= 0x7E) {
        return dispatch(VtEvent::escape, c);
    }
    // Only bytes from 80h up get here; they abandon the sequence and are not printed.
    state_ = ground;
    return std::nullopt;
}

std::optional<VtEvent> VtParser::on_escape_intermediate(uint8_t c) {
    if (is_intermediate(c)) {
        return std::nullopt;
    }
    if (c >= 0x30 && c <= 0x7E) {
        return dispatch(VtEvent::escape, c);
    }
    state_ = ground;
    return std::nullopt;
}

std::optional<VtEvent> VtParser::on_csi_entry(uint8_t c) {
    // A marker counts only straight after the bracket, as in ESC [ ? 7 h; a later one sends the
    // sequence to csi_ignore.
    if (is_marker(c)) {
        pending_.marker = c;
        state_ = csi_param;
        return std::nullopt;
    }
    return on_csi_param(c);
}

std::optional<VtEvent> VtParser::on_csi_param(uint8_t c) {
    if (is_digit(c)) {
        add_digit(static_cast<uint8_t>(c - '0'));
        state_ = csi_param;
        return std::nullopt;
    }
    if (c == ';') {
        next_param();
        state_ = csi_param;
        return std::nullopt;
    }
    if (is_intermediate(c)) {
        collect(c);
        state_ = csi_intermediate;
        return std::nullopt;
    }
    if (is_final(c)) {
        return dispatch(VtEvent::control_sequence, c);
    }
    state_ = csi_ignore;  // ':' sub-parameters, a late marker, or an 8-bit byte
    return std::nullopt;
}

std::optional<VtEvent> VtParser::on_csi_intermediate(uint8_t c) {
    if (is_intermediate(c)) {
        return std::nullopt;
    }
    if (is_final(c)) {
        return dispatch(VtEvent::control_sequence, c);
    }
    state_ = csi_ignore;
    return std::nullopt;
}

std::optional<VtEvent> VtParser::on_csi_ignore(uint8_t c) {
    // Waiting for the final byte keeps the rest of a rejected sequence from being printed as text.
    if (is_final(c)) {
        state_ = ground;
    }
    return std::nullopt;
}

std::optional<VtEvent> VtParser::on_string(uint8_t c) {
    if (c == bel || c == can || c == sub) {
        state_ = ground;
    } else if (c == esc) {
        state_ = string_escape;
    }
    return std::nullopt;
}

// ESC \ ends the string; ESC and anything else ends it and starts a new sequence.
std::optional<VtEvent> VtParser::on_string_escape(uint8_t c) {
    if (c == '\\') {
        state_ = ground;
        return std::nullopt;
    }
    begin_sequence(escape);
    // Through feed(), not on_escape(), so that a control here is still executed and another ESC
    // starts afresh.
    return feed(c);
}

void VtParser::add_digit(uint8_t digit) {
    // Digits of surplus parameters are dropped, which also keeps the array index in range.
    if (param_index_ >= vt_max_params) {
        return;
    }
    uint16_t& value = pending_.params[param_index_];
    // Worked out as int and capped at each digit, so a long number cannot wrap round in 16 bits.
    value = static_cast<uint16_t>(std::min<int>(value * 10 + digit, vt_max_param_value));
    pending_.param_count = static_cast<uint8_t>(param_index_ + 1);
    // Tells an explicit 0 from an omitted parameter, as both leave the value 0.
    pending_.given = static_cast<uint16_t>(pending_.given | 1u << param_index_);
}

void VtParser::next_param() {
    if (param_index_ >= vt_max_params) {
        return;
    }
    // For ESC [ 5 ; H the index becomes 1 and the count 2, with only bit 0 of given set.
    ++param_index_;
    pending_.param_count = static_cast<uint8_t>(std::min(param_index_ + 1, vt_max_params));
}

void VtParser::collect(uint8_t c) {
    if (pending_.intermediate == 0) {
        pending_.intermediate = c;
    }
}

std::optional<VtEvent> VtParser::dispatch(VtEvent::Kind kind, uint8_t final) {
    pending_.kind = kind;
    pending_.final = final;
    state_ = ground;
    return pending_;
}

}  // namespace rainbow
