// One end of the relay: a descriptor it reads from and writes to, non-blocking.
#pragma once

#include <string>

namespace tarnel::tools {

class Endpoint {
  public:
    // "pty", a path or "fd:N". Throws std::runtime_error when it cannot be opened.
    explicit Endpoint(const std::string& spec);
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;
    ~Endpoint();

    int fd() const { return fd_; }
    // What another program opens to reach this end: the pty's slave path, the path, "fd:N".
    const std::string& name() const { return name_; }

  private:
    void open_pty();
    void open_path(const std::string& path);

    int fd_ = -1;
    bool owned_ = true;
    // Our own pty's slave, held open so that the line stays up while nobody else has it open.
    int slave_hold_ = -1;
    std::string name_;
};

}  // namespace tarnel::tools
