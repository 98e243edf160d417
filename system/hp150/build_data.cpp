#include "core/system_layer.h"

namespace tarnel {

const char* const machine_name = "HP-150$";

}  // namespace tarnel
