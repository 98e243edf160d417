#pragma once
// The command parser: one field of the command line per COMND call, "?" help, ESC completion,
// the editing keys, and the restart point set by Prompt.

#include <cstddef>
#include <cstdint>

#include "parser/keyword_table.h"
#include "platform/dos/fcb.h"

namespace tarnel {

enum ComndCode : int {
    comnd_keyword = 1,
    comnd_input_file = 2,
    comnd_input_file_too = 3,  // same as 2
    comnd_confirm = 4,
    comnd_text = 5,
};

constexpr size_t command_line_size = 128;

// A key of the PC keyboard's extended set comes as a 0 and then its scan code. Delete (83) and
// Left arrow (75) take back the character before them, on the command line as in a password;
// the others do nothing there.
constexpr uint8_t extended_key = 0x00;
constexpr bool scan_code_takes_back(uint8_t scan_code) {
    return scan_code == 83 || scan_code == 75;
}

// What one COMND call needs and gives back. Help texts end at "$".
struct ComndCall {
    int code = comnd_confirm;
    const KeywordTable* table = nullptr;  // code 1
    const char* help = nullptr;           // codes 1, 2, 5; nullptr for none
    dos::Fcb* fcb = nullptr;              // codes 2, 3
    uint8_t* text = nullptr;              // code 5: the caller's buffer
    size_t text_room = 0;                 // code 5: its size
    // results
    uint16_t value = 0;  // code 1
    uint8_t count = 0;   // code 5
};

// The flags shared with the handlers that read file specifications.
struct ParserFlags {
    uint8_t wildcard_seen = 0;
    uint8_t drive_given = 0;
    uint8_t name_given = 0;
    uint8_t empty_field_allowed = 0;
    uint8_t no_wildcards = 0;
};
extern ParserFlags parser_flags;

bool COMND(ComndCall& call);

// What the main loop shows after a command that was not carried out; a few commands show it
// themselves for a rest of the line they refuse.
inline constexpr char not_confirmed_message[] = "\r\n?Not confirmed$";

// Shorthands for the common calls.
bool comnd_read_keyword(const KeywordTable& table, const char* help, uint16_t& value);
bool comnd_read_file(dos::Fcb& fcb, const char* help);
bool comnd_read_confirm();
bool comnd_read_text(uint8_t* buffer, size_t room, const char* help, uint8_t& count);

// Thrown by the parser to bring control back to the restart point (reparse or re-prompt).
struct ParseRestart {};

void Prompt(const char* dollar_prompt);

// Abandons the command being parsed: the line is emptied and control returns to the restart
// point, as after a parse error (used by SET BAUD and SET HEATH19-EMULATION in some builds).
[[noreturn]] void reprompt();

// The restart point of one running at_prompt. A restart that reaches a site after a follow-up
// question asked inside it has returned finds the line begun by that question; the site then
// starts its own line again (a re-prompt with its own prompt) rather than parse the answer.
class PromptSite {
  public:
    explicit PromptSite(const char* dollar_prompt);  // calls Prompt
    ~PromptSite();
    PromptSite(const PromptSite&) = delete;
    PromptSite& operator=(const PromptSite&) = delete;
    // Makes the line ready for the next run of the body after a ParseRestart was caught.
    void resume();

  private:
    const char* prompt_;
    uint8_t depth_;
};

// Runs body at a Prompt site: Prompt(text) first, then body again after every restart.
// Follow-up questions inside a command use it too, so that their restarts stay with them.
template <class Body>
decltype(auto) at_prompt(const char* dollar_prompt, Body&& body) {
    PromptSite site(dollar_prompt);
    for (;;) {
        try {
            return body();
        } catch (const ParseRestart&) {
            site.resume();
        }
    }
}

void reset_parser();

}  // namespace tarnel
