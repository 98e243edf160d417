#pragma once
// The end of a keyboard that is no terminal, for the terminals: no escape character can come
// once it is read to its end, so CONNECT ends there as EXIT would, as the prompt does.

namespace tarnel {

// The keyboard's input has ended and none of it is left.
bool keyboard_ended();

}  // namespace tarnel
