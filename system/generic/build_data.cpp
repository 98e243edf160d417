#include "system/system_layer.h"

namespace tarnel {

namespace {

constexpr KeywordTable no_key_names = {nullptr, 0};

}  // namespace

const char* const machine_name = "Generic MS-DOS 2.0$";
const KeywordTable& key_name_table = no_key_names;

}  // namespace tarnel
