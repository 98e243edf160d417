/*
 * Feeds characters one at a time to decimal_step and acts on its verdict; field is written only
 * after the range check passes.
 */
#include "app/decimal_reader.h"

#include "app/line_characters.h"
#include "parser/parser.h"
#include "platform/dos/dos.h"

namespace tarnel {

namespace {

[[noreturn]] void abandon_with(const char* message) {
    dos::display_string(message);  // 09h
    reprompt();
}

}  // namespace

bool read_decimal_byte(const DecimalRange& range, uint8_t& field) {
    uint16_t number = 0;
    bool digit_seen = false;
    for (;;) {
        uint8_t c = 0;
        if (!take_line_char(c)) {
            return false;
        }
        switch (decimal_step(c, number, digit_seen)) {
            case DecimalStep::more:
                break;
            case DecimalStep::help:
                dos::display_string(range.help);  // 09h
                // Does not return, so control cannot fall into the next case.
                reshow_after_help();
            case DecimalStep::not_confirmed:
                abandon_with(not_confirmed_message);
            case DecimalStep::end:
                // Without digits number is still 0, which a range starting at 0 would accept.
                if (!digit_seen) {
                    abandon_with(not_confirmed_message);
                }
                if (!decimal_in_range(range, number)) {
                    abandon_with(range.error);
                }
                // The cast loses nothing, as high is a uint8_t: 300 is refused above rather than
                // stored as 44.
                field = static_cast<uint8_t>(number);
                return true;
        }
    }
}

}  // namespace tarnel
