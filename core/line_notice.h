#pragma once
// What a terminal tells its user when its line goes away and comes back: "[COM1 line lost]"
// and "[COM1 line back]", each on a line of its own. While the line is lost the terminal goes
// on, and keys typed (other than the escape character) are dropped.

namespace tarnel {

class LineNotice {
  public:
    // After each look at the port (sys_port_input): tells a change of line_lost. True while
    // the line is lost.
    bool line_gone();

  private:
    bool shown_lost_ = false;
};

}  // namespace tarnel
