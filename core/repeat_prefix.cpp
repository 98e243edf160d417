#include "core/repeat_prefix.h"

namespace tarnel {

uint8_t repeat_prefix = '~';

}  // namespace tarnel
