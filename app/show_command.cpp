/*
 * Reads the word after SHOW and passes control to the display of key definitions or of macros,
 * whose result becomes the command's result.
 */
#include <iterator>

#include "app/handlers.h"
#include "app/macro_show.h"
#include "parser/parser.h"
#include "terminal/key_definitions.h"

namespace tarnel {

namespace {

enum ShowKeyword : uint16_t { show_keyword_key, show_keyword_macros };

constexpr KeywordEntry show_entries[] = {{"KEY", show_keyword_key},
                                         {"MACROS", show_keyword_macros}};
constexpr KeywordTable show_table = {show_entries, std::size(show_entries)};

}  // namespace

bool handle_show() {
    uint16_t keyword = 0;
    if (!comnd_read_keyword(show_table, nullptr, keyword)) {
        return false;
    }
    // Everything that is not KEY goes to show_macros, so a third keyword would need its own case
    // here.
    return keyword == show_keyword_key ? show_key() : show_macros();
}

}  // namespace tarnel
