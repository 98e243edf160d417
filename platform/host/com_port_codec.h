#pragma once
// The client side of a serial device server's telnet with the COM-port control option
// (RFC 854, 855, 856, 2217), as the codec of a TCP line. Both directions run in binary
// transmission; a data byte 255 goes out doubled and comes in undoubled. The speed and the
// framing go to the server's port with SET-BAUDRATE, SET-DATASIZE, SET-PARITY and
// SET-STOPSIZE once the server has taken the option, and a break with SET-CONTROL. Any other
// option is refused, and an answer is never answered, so no negotiation loops.

#include <cstdint>

#include "platform/host/line_codec.h"
#include "platform/host/line_framing.h"
#include "platform/host/telnet_parser.h"

namespace host {

class ComPortCodec : public LineCodec, private TelnetEvents {
  public:
    // baud 0: the server's port keeps its speed. The opening requests are the first messages.
    ComPortCodec(uint32_t baud, const Framing& framing);

    size_t decode(uint8_t* bytes, size_t count) override;
    size_t encode(const uint8_t* data, size_t count, uint8_t* wire) override;
    bool message_speed(uint32_t baud) override;
    bool message_break(bool on) override;

    // The server has taken the COM-port option or refused it.
    bool option_settled() const { return ours_[telnet::com_port] != Side::asked; }

  private:
    // An option's state on one side, after RFC 1143 without its queue.
    enum class Side : uint8_t { no, yes, asked };

    void data(uint8_t c) override;
    void negotiation(uint8_t verb, uint8_t option) override;
    void subnegotiation(uint8_t option, const uint8_t* value, size_t length) override;
    void command(uint8_t /*code*/) override {}

    // What turns a side's option on and off: WILL and WONT for ours, DO and DONT for the
    // server's.
    struct Verbs {
        uint8_t on;
        uint8_t off;
    };

    // DO and DONT are about our side, WILL and WONT about the server's. Whether the option
    // has just gone on.
    bool negotiate(Side& side, bool allowed, bool enable, Verbs verbs, uint8_t option);
    void send_negotiation(uint8_t verb, uint8_t option);
    void send_com_port(uint8_t command, const uint8_t* value, size_t length);
    void send_settings();
    void send_speed();
    bool com_port_on() const { return ours_[telnet::com_port] == Side::yes; }

    TelnetParser parser_;
    Side ours_[256] = {};
    Side theirs_[256] = {};
    uint32_t baud_;
    Framing framing_;
    uint8_t* decoded_ = nullptr;
    size_t decoded_length_ = 0;
    bool after_cr_ = false;
};

}  // namespace host
