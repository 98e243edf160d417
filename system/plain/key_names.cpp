// The key name table of the plain builds: empty, no key has a name SET KEY could give. Alone
// in its file, so that a program (or a test) that brings a table of its own links without it.

#include "core/system_layer.h"
#include "parser/keyword_table.h"

namespace tarnel {

namespace {

constexpr KeywordTable no_key_names = {nullptr, 0};

}  // namespace

const KeywordTable& key_name_table = no_key_names;

}  // namespace tarnel
