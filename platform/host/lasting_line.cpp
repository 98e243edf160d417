#include "platform/host/lasting_line.h"

#include "platform/host/monotonic.h"

namespace host {

LastingLine::LastingLine(const LineSpec& spec, const char* port_name, std::unique_ptr<FdLine> open)
    : spec_(spec), port_name_(port_name), open_(std::move(open)) {}

LastingLine::LastingLine(std::unique_ptr<FdLine> open) : open_(std::move(open)) {
    spec_.kind = LineKind::fd;
}

FdLine* LastingLine::connection() {
    if (open_ && open_->ended()) {
        open_.reset();
        looked_at_us_ = monotonic_us();
    }
    if (awaiting_device() && monotonic_us() - looked_at_us_ >= reopen_interval_ms * 1000L) {
        open_again();
    }
    return open_.get();
}

// A device that opens but hangs up at once (a pseudo-terminal whose far end has just closed)
// is not back yet.
void LastingLine::open_again() {
    looked_at_us_ = monotonic_us();
    if (spec_.kind == LineKind::pty || spec_.kind == LineKind::fd) {
        return;
    }
    std::string error;
    std::unique_ptr<FdLine> fresh = open_line(spec_, port_name_.c_str(), error);
    if (fresh && (fresh->input_ready(), !fresh->ended())) {
        open_ = std::move(fresh);
    }
}

size_t LastingLine::read(uint8_t* buffer, size_t count) {
    FdLine* line = connection();
    return line == nullptr ? 0 : line->read(buffer, count);
}

bool LastingLine::input_ready() {
    FdLine* line = connection();
    return line != nullptr && line->input_ready();
}

bool LastingLine::write(const uint8_t* data, size_t count) {
    FdLine* line = connection();
    return line != nullptr && line->write(data, count);
}

bool LastingLine::send_break() {
    FdLine* line = connection();
    return line != nullptr && line->send_break();
}

// The speed set is the one the line comes back with.
bool LastingLine::set_speed(uint32_t baud) {
    FdLine* line = connection();
    if (line == nullptr || !line->set_speed(baud)) {
        return false;
    }
    spec_.baud = baud;
    return true;
}

bool LastingLine::lost() {
    return connection() == nullptr;
}

// The far end may have gone while nobody looked: a look at the line tells.
void LastingLine::reconnect() {
    if (open_) {
        open_->input_ready();
    }
    if (connection() == nullptr) {
        open_again();
    }
}

}  // namespace host
