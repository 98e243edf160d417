/*
 * Keeps one process-wide counter; two differing readings mean data moved between them.
 */
#include "platform/host/activity.h"

namespace host {

namespace {
unsigned long moved = 0;
}

void note_activity() {
    ++moved;
}

unsigned long activity_count() {
    return moved;
}

}  // namespace host
