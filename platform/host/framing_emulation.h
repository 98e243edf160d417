#pragma once
// A UART's framing on a line without one (a pseudo-terminal, a socket): with seven data bits
// a character goes out as its low seven bits with the parity bit as the eighth, and one that
// arrives is handed on with its eighth bit cleared. Eight data bits pass unchanged: there is
// no ninth bit to carry a parity.

#include "platform/host/line_codec.h"
#include "platform/host/line_framing.h"

namespace host {

class FramingEmulation : public LineCodec {
  public:
    explicit FramingEmulation(const Framing& framing) : framing_(framing) {}

    size_t decode(uint8_t* bytes, size_t count) override;
    size_t encode(const uint8_t* data, size_t count, uint8_t* wire) override;

    // The eighth bit a character goes out with.
    static uint8_t parity_bit(uint8_t seven_bits, Parity parity);

  private:
    Framing framing_;
};

}  // namespace host
