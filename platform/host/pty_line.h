#pragma once
// A new pseudo-terminal as a line: the master end is the line, the slave end is kept open by
// the line itself, so it stays raw whoever attaches and the master never sees a hang-up while
// nobody is attached. It may also have a symbolic link at a name the user chose, so that a
// script or a second program finds the line under a fixed name; the link goes with the line,
// at exit, or when a signal ends the program (a link that points elsewhere by then is left
// alone). A program that ends right after its last write (an acknowledgement) waits, a short
// while at most, until the far end has read it.

#include <string>

#include "platform/host/fd_line.h"

namespace host {

class PtyLine : public FdLine {
  public:
    // Takes both ends over.
    PtyLine(int master, int slave) : FdLine(master, false, slave) {}
    ~PtyLine() override;

    // Makes path a link to the slave's name; a link already at path is replaced, any other
    // file is not. false with the reason in error.
    bool link_at(const std::string& path, const std::string& slave_name, std::string& error);

  private:
    // The master's close throws away what the slave has not read: the far end is given up
    // to this long to take what went last, and this long without taking any to be given up.
    static constexpr int drain_ms = 250;
    static constexpr int drain_stalled_ms = 50;
    void let_far_end_read();

    int link_slot_ = -1;
};

}  // namespace host
