#pragma once
// Splits a VT100 byte stream into events: printable characters, control characters, escape
// sequences and control sequences (CSI). Bytes in, at most one event out per byte; no I/O
// and no screen inside, so tests and the fuzzer can feed it anything. Operating-system
// command and device-control strings are swallowed whole, as terminals do.

#include <cstdint>
#include <optional>

namespace rainbow {

constexpr int vt_max_params = 16;
constexpr uint16_t vt_max_param_value = 9999;

struct VtEvent {
    enum Kind : uint8_t { print, execute, escape, control_sequence };
    Kind kind = print;
    uint8_t final = 0;         // the character, the control, or the sequence's final byte
    uint8_t marker = 0;        // control sequence: private marker ('?', '>', '=', '<') or 0
    uint8_t intermediate = 0;  // the first intermediate byte (20h to 2Fh) or 0
    uint8_t param_count = 0;
    uint16_t params[vt_max_params] = {};  // an empty parameter is 0
    uint16_t given = 0;                   // bit i: parameter i had digits

    // The parameter at index: fallback when it is missing, at least minimum when given.
    uint16_t param(int index, uint16_t fallback, uint16_t minimum = 1) const {
        if (index >= param_count || (given & 1u << index) == 0) {
            return fallback;
        }
        return params[index] < minimum ? minimum : params[index];
    }
};

class VtParser {
  public:
    std::optional<VtEvent> feed(uint8_t c);
    // Between sequences: the last byte ended whatever it began.
    bool in_ground() const { return state_ == ground; }
    // c is a character to print by itself: feed(c) gives its print event and stays in ground.
    bool prints(uint8_t c) const { return state_ == ground && c >= 0x20 && c < 0x7F; }
    // Inside an operating-system command or device-control string.
    bool in_string() const { return state_ == string || state_ == string_escape; }

  private:
    enum State : uint8_t {
        ground,
        escape,
        escape_intermediate,
        csi_entry,
        csi_param,
        csi_intermediate,
        csi_ignore,
        string,
        string_escape,
    };
    using Step = std::optional<VtEvent> (VtParser::*)(uint8_t c);
    static const Step steps[];

    std::optional<VtEvent> on_ground(uint8_t c);
    std::optional<VtEvent> on_escape(uint8_t c);
    std::optional<VtEvent> on_escape_intermediate(uint8_t c);
    std::optional<VtEvent> on_csi_entry(uint8_t c);
    std::optional<VtEvent> on_csi_param(uint8_t c);
    std::optional<VtEvent> on_csi_intermediate(uint8_t c);
    std::optional<VtEvent> on_csi_ignore(uint8_t c);
    std::optional<VtEvent> on_string(uint8_t c);
    std::optional<VtEvent> on_string_escape(uint8_t c);

    std::optional<VtEvent> anywhere(uint8_t c);
    void begin_sequence(State next);
    void add_digit(uint8_t digit);
    void next_param();
    void collect(uint8_t c);
    std::optional<VtEvent> dispatch(VtEvent::Kind kind, uint8_t final);

    State state_ = ground;
    VtEvent pending_;
    int param_index_ = 0;
};

}  // namespace rainbow
