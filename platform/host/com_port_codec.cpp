/*
 * Translates between plain serial data and a telnet stream, and steers the remote port through the
 * COM-port option. decode feeds the parser, which calls back into data, negotiation and
 * subnegotiation; data bytes land in the caller's buffer, while replies gather in messages_ for
 * the owner of the codec to send. The ours_ and theirs_ tables hold each option's state and decide
 * what is answered, how CR is treated and whether port commands may go out.
 */
#include "platform/host/com_port_codec.h"

namespace host {

namespace {

// The client's commands of the COM-port option; the server answers each with its code + 100.
constexpr uint8_t signature = 0;
constexpr uint8_t set_baudrate = 1;
constexpr uint8_t set_datasize = 2;
constexpr uint8_t set_parity = 3;
constexpr uint8_t set_stopsize = 4;
constexpr uint8_t set_control = 5;
constexpr uint8_t server_signature = signature + 100;

constexpr uint8_t control_break_on = 5;
constexpr uint8_t control_break_off = 6;

constexpr char our_signature[] = "Tarnel-MS";

bool we_may(uint8_t option) {
    return option == telnet::binary || option == telnet::suppress_go_ahead ||
           option == telnet::com_port;
}

bool they_may(uint8_t option) {
    return option == telnet::binary || option == telnet::suppress_go_ahead;
}

// None is 1 and not 0, because in RFC 2217 a 0 asks for the current parity instead of setting one.
uint8_t parity_code(Parity parity) {
    switch (parity) {
        case Parity::odd:
            return 2;
        case Parity::even:
            return 3;
        case Parity::mark:
            return 4;
        case Parity::space:
            return 5;
        case Parity::none:
            break;
    }
    return 1;
}

}  // namespace

// Marking an option as asked before the reply comes lets negotiate tell an answer from a fresh
// request. COM-port is offered for our side only.
ComPortCodec::ComPortCodec(uint32_t baud, const Framing& framing) : baud_(baud), framing_(framing) {
    for (uint8_t option : {telnet::binary, telnet::suppress_go_ahead, telnet::com_port}) {
        ours_[option] = Side::asked;
        send_negotiation(telnet::will, option);
    }
    for (uint8_t option : {telnet::binary, telnet::suppress_go_ahead}) {
        theirs_[option] = Side::asked;
        send_negotiation(telnet::do_, option);
    }
}

// What is decoded is never longer than what came, so it is written over it behind the parser.
size_t ComPortCodec::decode(uint8_t* bytes, size_t count) {
    // The callbacks write through decoded_ while feed runs, so the pointer is good only during
    // this call.
    decoded_ = bytes;
    decoded_length_ = 0;
    parser_.feed(bytes, count, *this);
    return decoded_length_;
}

// A server that refused binary transmission sends a bare CR as CR NUL (RFC 854).
void ComPortCodec::data(uint8_t c) {
    // A NUL is dropped only after an outright refusal; while the request is unanswered it is kept
    // as data. after_cr_ outlives the call, so a CR ending one read still matches a NUL starting
    // the next.
    const bool stuffed_nul = after_cr_ && c == 0 && theirs_[telnet::binary] == Side::no;
    after_cr_ = c == '\r';
    if (!stuffed_nul) {
        decoded_[decoded_length_++] = c;
    }
}

// wire must have room for two bytes per data byte: 255 becomes 255 255, and CR becomes CR NUL once
// the server has refused binary from us.
size_t ComPortCodec::encode(const uint8_t* data, size_t count, uint8_t* wire) {
    const bool text_mode = ours_[telnet::binary] == Side::no;
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        wire[length++] = data[i];
        if (data[i] == telnet::iac) {
            wire[length++] = telnet::iac;
        } else if (data[i] == '\r' && text_mode) {
            wire[length++] = 0;
        }
    }
    return length;
}

void ComPortCodec::negotiation(uint8_t verb, uint8_t option) {
    const bool ours = verb == telnet::do_ || verb == telnet::dont;
    const bool enable = verb == telnet::do_ || verb == telnet::will;
    const bool turned_on = ours ? negotiate(ours_[option], we_may(option), enable,
                                            {telnet::will, telnet::wont}, option)
                                : negotiate(theirs_[option], they_may(option), enable,
                                            {telnet::do_, telnet::dont}, option);
    // negotiate returns true only on the change to yes, so a repeated DO does not send the
    // settings again.
    if (ours && turned_on && option == telnet::com_port) {
        send_settings();
    }
}

// A request is answered; the answer to a request of ours is not.
bool ComPortCodec::negotiate(Side& side, bool allowed, bool enable, Verbs verbs, uint8_t option) {
    if (enable && side != Side::yes) {
        // Read before side changes, since the old state tells whether this was a request.
        const bool answer = side == Side::no;
        side = allowed ? Side::yes : Side::no;
        if (answer || !allowed) {
            send_negotiation(allowed ? verbs.on : verbs.off, option);
        }
        return allowed;
    }
    if (!enable && side != Side::no) {
        if (side == Side::yes) {
            send_negotiation(verbs.off, option);
        }
        side = Side::no;
    }
    return false;
}

// An empty signature from the server asks for ours; anything else it says is taken in.
void ComPortCodec::subnegotiation(uint8_t option, const uint8_t* value, size_t length) {
    // Length 1 means the command code came with no text after it.
    if (option == telnet::com_port && length == 1 && value[0] == server_signature &&
        com_port_on()) {
        send_com_port(signature, reinterpret_cast<const uint8_t*>(our_signature),
                      sizeof our_signature - 1);
    }
}

void ComPortCodec::send_negotiation(uint8_t verb, uint8_t option) {
    messages_.insert(messages_.end(), {telnet::iac, verb, option});
}

void ComPortCodec::send_com_port(uint8_t command, const uint8_t* value, size_t length) {
    messages_.insert(messages_.end(), {telnet::iac, telnet::sb, telnet::com_port, command});
    for (size_t i = 0; i < length; ++i) {
        messages_.push_back(value[i]);
        // A value byte of 255 is doubled, or the receiver would take it for the start of a telnet
        // command.
        if (value[i] == telnet::iac) {
            messages_.push_back(telnet::iac);
        }
    }
    messages_.insert(messages_.end(), {telnet::iac, telnet::se});
}

void ComPortCodec::send_speed() {
    // Most significant byte first: 9600 is 0x2580 and goes out as 00 00 25 80.
    const uint8_t value[4] = {static_cast<uint8_t>(baud_ >> 24), static_cast<uint8_t>(baud_ >> 16),
                              static_cast<uint8_t>(baud_ >> 8), static_cast<uint8_t>(baud_)};
    send_com_port(set_baudrate, value, sizeof value);
}

void ComPortCodec::send_settings() {
    if (baud_ != 0) {
        send_speed();
    }
    const uint8_t data_size = static_cast<uint8_t>(framing_.data_bits);
    const uint8_t parity = parity_code(framing_.parity);
    const uint8_t stop_size = static_cast<uint8_t>(framing_.stop_bits);
    send_com_port(set_datasize, &data_size, 1);
    send_com_port(set_parity, &parity, 1);
    send_com_port(set_stopsize, &stop_size, 1);
}

// Before the server has taken the option the speed waits for it; a server that refused it
// has no speed to set.
bool ComPortCodec::message_speed(uint32_t baud) {
    // false tells the caller that the codec did not handle the speed. While the option is still
    // asked, the value is stored and true returned; send_settings delivers it later.
    if (baud == 0 || ours_[telnet::com_port] == Side::no) {
        return false;
    }
    baud_ = baud;
    if (com_port_on()) {
        send_speed();
    }
    return true;
}

bool ComPortCodec::message_break(bool on) {
    // Unlike a speed, a break is not kept for later when the option is not on.
    if (!com_port_on()) {
        return false;
    }
    const uint8_t control = on ? control_break_on : control_break_off;
    send_com_port(set_control, &control, 1);
    return true;
}

}  // namespace host
