#pragma once
// A count of the data that moved through the POSIX console and lines. The idle wait blocks only
// when nothing moved since the previous "nothing waiting" answer, so a loop that writes and
// then glances at the keyboard runs at full speed.

namespace host {

void note_activity();
unsigned long activity_count();

}  // namespace host
