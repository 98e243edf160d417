#pragma once
// The HP-150 console's escape sequences, turned into what an ANSI terminal does the same with:
//
//   ESC H               cursor home                       ESC [ H
//   ESC J               clear to the end of the screen    ESC [ J
//   ESC K               clear to the end of the line      ESC [ K
//   ESC & d L           display enhancement L, @ to O:    ESC [ 0 ; ... m
//                       @ normal, bits of L - @: 1 blinking, 2 inverse, 4 underline, 8 half-bright
//   ESC & a groups      cursor address; each group is digits and a letter, c for the column,
//                       r or y for the row (counted from 0), lower case when another group
//                       follows, upper case for the last: ESC & a 12 c 5 Y
//                                                         ESC [ row+1 ; column+1 H
//                                                         (a column alone: ESC [ n G; a row: ESC [
//                                                         n d)
//
// Bytes in, bytes out, no I/O: every other byte, and every escape sequence it does not know,
// goes on unchanged, so the ANSI sequences of a remote host still reach the terminal whole.

#include <cstddef>
#include <cstdint>

namespace hp150 {

class EscapeTranslator {
  public:
    // The longest sequence held back while it is read. A longer one is no HP escape and goes
    // on as it came.
    static constexpr size_t max_sequence = 16;
    // The most bytes one call of feed gives: a sequence given up, then the byte that ended it.
    static constexpr size_t max_output = max_sequence + 1;

    // Takes one byte written to the console; puts what the terminal gets into out (room for
    // max_output) and returns how many. Nothing while an escape sequence is still coming.
    size_t feed(uint8_t byte, uint8_t* out);

  private:
    enum class State { ground, escape, ampersand, enhancement, address };
    static constexpr int max_digits = 3;

    size_t ground(uint8_t byte, uint8_t* out);
    size_t escape(uint8_t byte, uint8_t* out);
    size_t ampersand(uint8_t byte, uint8_t* out);
    size_t enhancement(uint8_t byte, uint8_t* out);
    size_t address(uint8_t byte, uint8_t* out);

    size_t address_group_end(uint8_t letter, uint8_t* out);
    // Holds byte back as part of the sequence and moves to next; a sequence too long for
    // any HP escape is given up instead.
    size_t hold(uint8_t byte, State next, uint8_t* out);
    // The sequence so far is no HP escape: it goes on unchanged, and byte is read afresh.
    size_t give_up(uint8_t byte, uint8_t* out);
    // The sequence is complete: out gets its translation, text (NUL-ended).
    size_t finish(const char* text, uint8_t* out);

    State state_ = State::ground;
    uint8_t held_[max_sequence];
    size_t held_count_ = 0;
    int number_ = 0;
    int digits_ = 0;
    int row_ = -1;  // -1: not given
    int column_ = -1;
};

}  // namespace hp150
