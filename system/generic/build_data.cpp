#include "core/system_layer.h"

namespace tarnel {

const char* const machine_name = "Generic MS-DOS 2.0$";

}  // namespace tarnel
