// COMND code 4: the end of the line.

#include "core/system_layer.h"
#include "parser/command_line.h"
#include "parser/fields.h"

namespace tarnel {

bool parse_confirm() {
    for (;;) {
        FieldChar t = take_field_char();
        switch (t.kind) {
            case FieldClass::plain:
                return false;  // text where the line should end
            case FieldClass::escape:
                // There is nothing to complete here, so the ESC leaves the line and reading goes
                // on.
                ring_bell();
                drop_consumed_char();
                continue;
            // Arrives only while skip_blanks is off; otherwise take_field_char has already passed
            // over it.
            case FieldClass::blank:
                return true;
            case FieldClass::line_end:
                break;
        }
        if (t.c == '?') {
            show_text(" Confirm with carriage return$");
            // Left in the line, the "?" would bring the help up again on the reparse.
            drop_terminator();
            reshow();
            reparse();
        }
        if (t.c == form_feed) {
            sys_clear_screen();
        }
        return true;
    }
}

}  // namespace tarnel
