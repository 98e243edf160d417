#include "platform/dos/machine.h"

namespace dos {

// MS-DOS 1 has no function 30h: the call leaves 0 in AL, which is how a program knows it runs
// under DOS 1.
Version get_version() {  // 30h
    const Version& version = machine().version;
    if (version.major < 2) {
        return {0, 0};
    }
    return version;
}

}  // namespace dos
