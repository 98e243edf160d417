#include "system/system_layer.h"

namespace tarnel {

namespace {

constexpr KeywordTable no_key_names = {nullptr, 0};

}  // namespace

const char* const machine_name = "HP-150$";
const KeywordTable& key_name_table = no_key_names;

}  // namespace tarnel
