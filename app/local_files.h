#pragma once
// The file control blocks of DELETE, DIRECTORY and SPACE.

#include "platform/dos/fcb.h"

namespace tarnel {

struct LocalFiles {
    dos::Fcb file;    // the specification typed, or the file being looked at
    dos::Fcb search;  // the search state while DIRECTORY lists
};
extern LocalFiles local_files;

}  // namespace tarnel
