#pragma once
// SHOW MACROS: every macro name with its body.

namespace tarnel {

bool show_macros();

}  // namespace tarnel
