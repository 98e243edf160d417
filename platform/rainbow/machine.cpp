#include "platform/rainbow/machine.h"

#include <chrono>
#include <thread>

#include "platform/dos/pc.h"
#include "platform/dos/pc_options.h"
#include "platform/host/activity.h"

namespace rainbow {

namespace {

RainbowMachine* attached = nullptr;

constexpr uint8_t break_on = 0x0F;
constexpr uint8_t communications_enable_bits = 0x30;
// A handler that leaves its cause standing would be called for ever; after this many calls
// in a row the machine lets the program go on.
constexpr int most_interrupts_in_a_row = 16;

// The firmware's own handler of the serial controller: takes and drops whatever comes, as
// nothing of the firmware's listens to the line while a program runs.
void firmware_serial_handler() {
    RainbowMachine& board = machine();
    Upd7201& serial = board.serial();
    serial.write(port::channel_b_control, 0x00);
    serial.write(port::channel_b_control, 0x02);
    const uint8_t cause = serial.read(port::channel_b_control);
    if (cause == cause_a_receive || cause == cause_a_special) {
        serial.write(port::channel_a_control, 0x30);
        serial.read(port::channel_a_data);
    } else if (cause == cause_a_transmit) {
        serial.write(port::channel_a_control, 0x28);
    } else if (cause <= cause_b_special || cause == cause_a_status) {
        serial.write(cause <= cause_b_special ? port::channel_b_control : port::channel_a_control,
                     0x10);
    }
    serial.write(port::channel_a_control, 0x38);
}

void take_in_line_at_poll() {
    if (attached != nullptr) {
        attached->take_in_line();
    }
}

}  // namespace

RainbowMachine& machine() {
    return *attached;
}

uint8_t setup_speed_from_options(int argc, char** argv) {
    dos::PcOptions options;
    std::string error;
    if (!dos::parse_pc_options(argc, argv, options, error) || !options.line_given[0]) {
        return power_on_speed;
    }
    for (uint8_t index = 0; index < 16; ++index) {
        if (generator_rates[index] == options.lines[0].baud) {
            return static_cast<uint8_t>(0xF0 | index);
        }
    }
    return power_on_speed;
}

RainbowMachine::RainbowMachine(MachineSetup setup)
    : serial_vector_(setup.serial_vector),
      console_(dos::machine_host().console(), screen_),
      aux_(dos::device(dos::device_named("AUX"))) {
    attached = this;
    setup_[console_mode_offset] = power_on_console_mode;
    setup_[autowrap_offset] = autowrap_on;
    setup_[transmit_speed_offset] = setup.speed;
    setup_[receive_speed_offset] = setup.speed;
    serial_.connect(dos::com_line(1));
    serial_.reset();
    write_vector(serial_vector_early, firmware_serial_handler);
    write_vector(serial_vector_late, firmware_serial_handler);
    // The firmware programs the generator from the setup at power-on.
    set_generator(static_cast<uint8_t>((setup.speed & 0x0F) * 0x11));
    console_.output().screen().set_setup_autowrap(true);
    console_.power_on();
    console_.set_poll_hook(take_in_line_at_poll);
    dos::install_console(&console_);
    dos::install_device("AUX", &aux_);
}

RainbowMachine::~RainbowMachine() {
    dos::install_device("AUX", nullptr);
    dos::install_console(nullptr);
    console_.power_off();
    write_vector(serial_vector_early, nullptr);
    write_vector(serial_vector_late, nullptr);
    attached = nullptr;
}

// ---- The line ----

bool RainbowMachine::idle() {
    const unsigned long shown = console_.bytes_written();
    const bool idle = shown == shown_at_last_look_;
    shown_at_last_look_ = shown;
    return idle;
}

void RainbowMachine::take_in_line_now() {
    if (servicing_ || dos::com_line(1) == nullptr) {
        return;
    }
    // The interrupt is raised while it is asked for and the handler takes characters. A
    // handler that leaves its cause standing leaves it for the rest of the look: nothing of
    // the program's runs until the look ends, and so the handler would refuse again; the FIFO
    // still fills, holding the rest back in the host line.
    serial_.open_arrivals(most_per_look);
    bool standing = false;
    while (!standing && serial_.interrupt_requested()) {
        const unsigned long taken = serial_.taken_count();
        standing = !service_interrupts();
        if (serial_.taken_count() == taken) {
            break;  // interrupts held off, or a cause the handler does not take characters for
        }
    }
    if (serial_.close_arrivals() > 0) {
        host::note_activity();  // the program has characters to take that the host cannot see
    }
    if (standing) {
        looks_to_skip_ = looks_per_standing_retry - 1;
    }
}

void RainbowMachine::arrive(const uint8_t* data, int count) {
    for (int i = 0; i < count; ++i) {
        serial_.receive(data[i]);
        service_interrupts();
    }
}

bool RainbowMachine::service_interrupts() {
    if (servicing_) {
        return true;
    }
    servicing_ = true;
    bool taken = true;
    InterruptCause cause = serial_.pending_cause();
    for (int calls = 0; calls < most_interrupts_in_a_row && interrupts_enabled_ &&
                        communications_interrupts_ && cause != cause_none;
         ++calls) {
        dos::InterruptHandler handler = read_vector(serial_vector_);
        if (handler == nullptr) {
            break;
        }
        const unsigned long taken_before = serial_.taken_count();
        handler();
        const InterruptCause left = serial_.pending_cause();
        // The handler leaves it standing: a character waits for room (one it saw waiting
        // after taking others, it would not take at another call either).
        if (left == cause && (serial_.taken_count() == taken_before || serial_.waiting_seen())) {
            taken = false;
            break;
        }
        cause = left;
    }
    servicing_ = false;
    return taken;
}

// ---- Ports ----

void RainbowMachine::set_generator(uint8_t value) {
    generator_ = value;
    if (host::Line* line = dos::com_line(1)) {
        line->set_speed(generator_rates[value & 0x0F]);
    }
}

void out_port(uint8_t port, uint8_t value) {
    RainbowMachine& board = machine();
    if (port == port::interrupt_enable) {
        board.communications_interrupts_ =
            (value & communications_enable_bits) == communications_enable_bits;
        host::Line* line = dos::com_line(1);
        if (board.communications_interrupts_ && line != nullptr) {
            line->reconnect();  // a program takes the line into use: a lost one comes back
            board.serial_.look_at_line();
        }
    } else if (port == port::baud_rate_generator) {
        board.set_generator(value);
    } else {
        board.serial_.write(port, value);
    }
}

uint8_t in_port(uint8_t port) {
    RainbowMachine& board = machine();
    if (port == port::baud_rate_generator) {
        return board.generator_;
    }
    return board.serial_.read(port);
}

void disable_interrupts() {
    machine().interrupts_enabled_ = false;
}

void enable_interrupts() {
    machine().interrupts_enabled_ = true;
    machine().service_interrupts();
}

// ---- Vectors and memory ----

dos::InterruptHandler read_vector(uint8_t number) {
    return dos::get_vector(number);
}

void write_vector(uint8_t number, dos::InterruptHandler handler) {
    dos::set_vector(number, handler);
}

uint8_t peek(uint16_t segment, uint16_t offset) {
    RainbowMachine& board = machine();
    if (segment == setup_segment) {
        return board.setup_[offset % setup_memory_size];
    }
    if (segment == screen_segment) {
        return board.screen_.read(offset);
    }
    return 0;
}

void poke(uint16_t segment, uint16_t offset, uint8_t value) {
    RainbowMachine& board = machine();
    if (segment == setup_segment) {
        board.setup_[offset % setup_memory_size] = value;
        if (offset == autowrap_offset) {
            board.console_.output().screen().set_setup_autowrap((value & autowrap_on) != 0);
        }
    } else if (segment == screen_segment) {
        board.screen_.write(offset, value);
    }
}

// ---- Firmware ----

KeyReport read_key() {
    RainbowConsole& console = machine().console();
    if (std::optional<uint16_t> code = console.take_key_code()) {  // looks at the keyboard
        return {key_ready, *code};
    }
    if (console.key_sequence_pending()) {
        return {key_call_function_2, 0};
    }
    // Nothing at all, and the program showed nothing since it last looked: let the host wait
    // a little. (The host cannot know that the receive ring still holds what to show.) While
    // the line is held back, the host would see input waiting and not wait at all.
    if (machine().idle()) {
        dos::machine_host().idle();
        if (machine().line_held()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return {key_none, 0};
}

// A sequence still coming needs time: when it has not ended, the host waits a little.
uint8_t finish_key() {
    if (machine().console().settle_keys()) {
        return key_ready;
    }
    dos::machine_host().idle();
    return key_none;
}

void begin_screen_read() {
    ++machine().screen_reads_;
}

void end_screen_read() {
    --machine().screen_reads_;
}

void write_screen(uint8_t mode, uint8_t row, uint8_t column, const uint8_t* characters,
                  const uint8_t* attributes, uint8_t count) {
    if (count == 0 || row == 0 || column == 0) {
        return;
    }
    machine().console().show_cells(row - 1, column - 1,
                                   mode == write_mode_attributes ? nullptr : characters, attributes,
                                   count);
}

dos::Result<uint16_t> RainbowMachine::AuxDevice::write_control(const uint8_t* data,
                                                               uint16_t count) {
    if (count == 1 && (data[0] == break_on || data[0] == break_on + 1)) {
        host::Line* line = dos::com_line(1);
        if (data[0] == break_on && line != nullptr) {
            line->send_break();  // the host sends a whole break; the end of it needs nothing
        }
        return {count, 0};
    }
    return com1_.write_control(data, count);
}

}  // namespace rainbow
