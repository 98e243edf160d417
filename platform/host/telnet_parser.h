#pragma once
// A telnet stream (RFC 854, 855) taken apart: bytes in, events out, no I/O. Data bytes come
// with IAC IAC undoubled; WILL, WONT, DO and DONT come as negotiations; IAC SB ... IAC SE as a
// subnegotiation with its value undoubled; any other command on its own. A read may end
// anywhere, in a command or a subnegotiation: the parser goes on where it stopped.

#include <cstddef>
#include <cstdint>

namespace host {

namespace telnet {
constexpr uint8_t iac = 255;
constexpr uint8_t dont = 254;
constexpr uint8_t do_ = 253;
constexpr uint8_t wont = 252;
constexpr uint8_t will = 251;
constexpr uint8_t sb = 250;
constexpr uint8_t se = 240;

constexpr uint8_t binary = 0;  // TRANSMIT-BINARY, RFC 856
constexpr uint8_t suppress_go_ahead = 3;
constexpr uint8_t com_port = 44;  // COM-PORT-OPTION, RFC 2217
}  // namespace telnet

class TelnetEvents {
  public:
    virtual ~TelnetEvents() = default;
    virtual void data(uint8_t c) = 0;
    // verb: WILL, WONT, DO or DONT.
    virtual void negotiation(uint8_t verb, uint8_t option) = 0;
    virtual void subnegotiation(uint8_t option, const uint8_t* value, size_t length) = 0;
    // NOP, DM, BRK, IP, AO, AYT, EC, EL, GA and codes no RFC gives.
    virtual void command(uint8_t code) = 0;
};

class TelnetParser {
  public:
    // A longer subnegotiation is no COM-port message: it is taken in and dropped.
    static constexpr size_t most_value_bytes = 64;

    void feed(const uint8_t* bytes, size_t count, TelnetEvents& events);

  private:
    enum class State { data, command, option, sub_option, sub_value, sub_command };

    void in_data(uint8_t c, TelnetEvents& events);
    void in_command(uint8_t c, TelnetEvents& events);
    void in_option(uint8_t c, TelnetEvents& events);
    void in_sub_option(uint8_t c);
    void in_sub_value(uint8_t c);
    void in_sub_command(uint8_t c, TelnetEvents& events);
    void keep_value_byte(uint8_t c);

    State state_ = State::data;
    uint8_t verb_ = 0;
    uint8_t sub_option_ = 0;
    uint8_t value_[most_value_bytes] = {};
    size_t value_length_ = 0;
    bool value_too_long_ = false;
};

}  // namespace host
