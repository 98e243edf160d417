#pragma once
// Turns what the host terminal sends for its keys (xterm, VT220 and Linux console forms)
// into Rainbow keys. The one table of the mapping is in host_keys.cpp and is documented in
// KEYS.md. Bytes in, keys out; no I/O, no clock: the caller decides when a partial sequence
// has waited long enough and calls flush.

#include <cstddef>
#include <cstdint>

namespace rainbow {

constexpr size_t max_key_text = 16;

struct RainbowKey {
    uint16_t code = 0;
    // What MS-DOS console input reads for the key: its character, the host's own sequence
    // for a function key, the digit of a keypad key (the keypad is numeric for MS-DOS).
    uint8_t text[max_key_text] = {};
    uint8_t length = 0;
};

// A key that is its character, code and text alike.
RainbowKey plain_key(uint8_t c);

class KeyOut {
  public:
    virtual ~KeyOut() = default;
    virtual void key(const RainbowKey& key) = 0;
};

class HostKeyParser {
  public:
    void feed(uint8_t c, KeyOut& out);
    // A partial sequence that got no further: its bytes become plain keys.
    void flush(KeyOut& out);
    bool pending() const { return state_ != ground; }

  private:
    enum State : uint8_t { ground, escape, csi, ss3, linux_function };
    using Step = void (HostKeyParser::*)(uint8_t c, KeyOut& out);
    static const Step steps[];

    void on_ground(uint8_t c, KeyOut& out);
    void on_escape(uint8_t c, KeyOut& out);
    void on_csi(uint8_t c, KeyOut& out);
    void on_ss3(uint8_t c, KeyOut& out);
    void on_linux_function(uint8_t c, KeyOut& out);

    void keep(uint8_t c);
    void finish(char form, uint8_t final, KeyOut& out);
    void restart() {
        state_ = ground;
        length_ = 0;
        number_ = 0;
        modifier_ = 0;
        fields_ = 0;
    }

    State state_ = ground;
    uint8_t sequence_[max_key_text] = {};
    uint8_t length_ = 0;
    uint16_t number_ = 0;    // first parameter
    uint16_t modifier_ = 0;  // second parameter (or the digit after ESC O)
    uint8_t fields_ = 0;     // parameters begun
};

}  // namespace rainbow
