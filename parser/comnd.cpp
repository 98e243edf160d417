// COMND: one field of the command line per call, chosen by the function code.

#include "parser/command_line.h"
#include "parser/fields.h"

namespace tarnel {

ParserFlags parser_flags;

namespace {

bool program_error() {
    show_text("\r\n?Program error   Invalid COMND call$");
    return false;
}

// A null text buffer is accepted only with a room of 0, when nothing would be stored through it.
bool has_its_inputs(const ComndCall& call) {
    switch (call.code) {
        case comnd_keyword:
            return call.table != nullptr;
        case comnd_input_file:
        case comnd_input_file_too:
            return call.fcb != nullptr;
        case comnd_text:
            return call.text != nullptr || call.text_room == 0;
        // Confirm needs no input; an unknown code also passes here and is refused by the default
        // case of parse_field.
        default:
            return true;
    }
}

// Keyword and text fields succeed whenever their parser returns, since it hands back a value and
// no verdict; the file and confirm parsers decide the result themselves.
bool parse_field(ComndCall& call) {
    switch (call.code) {
        case comnd_keyword:
            call.value = parse_keyword(*call.table, call.help);
            return true;
        case comnd_input_file:
        case comnd_input_file_too:
            return parse_file_spec(*call.fcb, call.help);
        case comnd_confirm:
            return parse_confirm();
        case comnd_text:
            call.count = parse_text(call.text, call.text_room, call.help);
            return true;
        default:
            return program_error();
    }
}

}  // namespace

// A call without the inputs its code needs is a program error like an unknown code.
bool COMND(ComndCall& call) {
    if (!has_its_inputs(call)) {
        return program_error();
    }
    try {
        return parse_field(call);
    } catch (const ComndInterrupted&) {
        // A Control-C from the keyboard unwinds out of the field to this point and becomes an
        // ordinary false. Any other exception passes on to the caller.
        return false;
    }
}

// value is written only on success, so after a false the caller's variable still has its earlier
// contents. comnd_read_text treats count the same way.
bool comnd_read_keyword(const KeywordTable& table, const char* help, uint16_t& value) {
    ComndCall call;
    call.code = comnd_keyword;
    call.table = &table;
    call.help = help;
    if (!COMND(call)) {
        return false;
    }
    value = call.value;
    return true;
}

bool comnd_read_file(dos::Fcb& fcb, const char* help) {
    ComndCall call;
    call.code = comnd_input_file;
    call.fcb = &fcb;
    call.help = help;
    return COMND(call);
}

bool comnd_read_confirm() {
    ComndCall call;
    call.code = comnd_confirm;
    return COMND(call);
}

bool comnd_read_text(uint8_t* buffer, size_t room, const char* help, uint8_t& count) {
    ComndCall call;
    call.code = comnd_text;
    call.text = buffer;
    call.text_room = room;
    call.help = help;
    if (!COMND(call)) {
        return false;
    }
    count = call.count;
    return true;
}

}  // namespace tarnel
