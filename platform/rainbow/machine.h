#pragma once
// The Rainbow 100 under the emulated MS-DOS: its I/O ports, interrupt vectors, memory and
// firmware, as the Rainbow build of the program reaches them. A RainbowMachine attaches them
// to the running emulated PC for its lifetime; the functions below act on that machine.
//
// The serial controller's interrupt is delivered by an event pump on the program's own flow
// of control: whenever the program looks at the keyboard (MS-DOS console input, the Control-C
// check, firmware function 6), the machine takes in what the line has brought (at most 256
// characters a look): it fills the controller's FIFO and raises the interrupt through the
// vector the board uses, again while the FIFO holds characters, when the program allows
// interrupts. A handler meets several characters waiting, and more coming as it takes them,
// as it would on a line faster than itself. A character goes from the host line to the controller
// only while the controller has room for it: one that the program's handler leaves in the
// controller holds the rest back in the host line. A real line is paced by its speed; a
// pseudo-terminal is not, and so nothing is lost while the program is busy elsewhere. The generator
// sets the host device's speed; the line brings what arrives as fast as it comes.
//
// Ports: 02h communications interrupt enable (bits 4 and 5 both set: on; turning them on takes
// the line into use, and brings a lost line back where it can), 06h baud-rate
// generator (receive rate index in the low half, transmit in the high half), 40h to 43h the
// uPD7201.

#include <cstdint>

#include "platform/dos/devices.h"
#include "platform/dos/dos.h"
#include "platform/rainbow/rainbow_console.h"
#include "platform/rainbow/screen_memory.h"
#include "platform/rainbow/setup_memory.h"
#include "platform/rainbow/upd7201.h"

namespace rainbow {

namespace port {
constexpr uint8_t interrupt_enable = 0x02;
constexpr uint8_t baud_rate_generator = 0x06;
}  // namespace port

// ---- I/O ports ----
void out_port(uint8_t port, uint8_t value);
uint8_t in_port(uint8_t port);

// ---- The processor's interrupt flag ----
void disable_interrupts();  // CLI
void enable_interrupts();   // STI

// ---- Interrupt vectors, as low memory holds them ----
dos::InterruptHandler read_vector(uint8_t number);
void write_vector(uint8_t number, dos::InterruptHandler handler);

// ---- Memory of the setup (ED00h) and screen (EE00h) segments ----
uint8_t peek(uint16_t segment, uint16_t offset);
void poke(uint16_t segment, uint16_t offset, uint8_t value);

// ---- Firmware, interrupt 18h ----
constexpr uint8_t key_none = 0x00;
constexpr uint8_t key_call_function_2 = 0x01;
constexpr uint8_t key_ready = 0xFF;
struct KeyReport {
    uint8_t status;
    uint16_t code;  // when status is key_ready
};
// Function 6: a key, no key, or a key sequence still coming (call function 2).
KeyReport read_key();
// Function 2: finishes a key sequence that is still coming; key_ready when a key waits.
uint8_t finish_key();
// Functions 8 and 10: bracket reading the screen memory.
void begin_screen_read();
void end_screen_read();
// Function 20: count characters and their attributes written at a row and column (from 1).
constexpr uint8_t write_mode_normal = 0;
constexpr uint8_t write_mode_attributes = 1;  // the characters stay as they are
constexpr uint8_t write_mode_scroll = 2;
void write_screen(uint8_t mode, uint8_t row, uint8_t column, const uint8_t* characters,
                  const uint8_t* attributes, uint8_t count);

// The vectors the controller's interrupt may come through: 44h on the first boards, 0A4h on
// the later ones (the firmware's handler sits in both).
constexpr uint8_t serial_vector_early = 0x44;
constexpr uint8_t serial_vector_late = 0xA4;

// The receive rate (baud) of each generator index; 134 stands for 134.5.
constexpr uint32_t generator_rates[16] = {50,   75,   110,  134,  150,  200,  300,  600,
                                          1200, 1800, 2000, 2400, 3600, 4800, 9600, 19200};

// The setup's speed byte for the rate a PC option gives COM1 (--com1 /dev/NAME,BAUD), when the
// generator has that rate; else the setup as it comes from the factory (9600).
uint8_t setup_speed_from_options(int argc, char** argv);

struct MachineSetup {
    uint8_t serial_vector = serial_vector_late;
    uint8_t speed = power_on_speed;  // transmit and receive, F0h + rate index
};

class RainbowMachine {
  public:
    static constexpr int most_per_look = 256;  // characters taken in at one look
    // A cause the handler left standing is raised again at every this many looks.
    static constexpr int looks_per_standing_retry = 32;

    explicit RainbowMachine(MachineSetup setup = {});
    ~RainbowMachine();
    RainbowMachine(const RainbowMachine&) = delete;
    RainbowMachine& operator=(const RainbowMachine&) = delete;

    // Takes in what the line has brought, through the controller's FIFO and interrupt.
    void take_in_line() {
        // A cause the handler left standing waits for the program to make room, which it
        // makes a character at a time between looks: asked at every look, the handler would
        // take one character and refuse the next each time.
        if (looks_to_skip_ > 0) {
            --looks_to_skip_;
            return;
        }
        take_in_line_now();
    }
    // The program looks for keys in vain, and it has nothing to do: it showed nothing since
    // the last look.
    bool idle();
    // Characters arriving at the controller now, each with its interrupt, whatever the line
    // holds (tests use it to bring exact amounts).
    void arrive(const uint8_t* data, int count);
    // Raises the controller's interrupt while it asks for one and the program allows it.
    // False when the handler left its cause standing.
    bool service_interrupts();

    Upd7201& serial() { return serial_; }
    RainbowConsole& console() { return console_; }
    uint8_t generator() const { return generator_; }
    // The controller has no room: what the host sends waits in the host line.
    bool line_held() const { return serial_.full(); }
    int open_screen_reads() const { return screen_reads_; }

  private:
    // Out of line: the skipped looks need no registers saved.
    [[gnu::noinline]] void take_in_line_now();
    friend void out_port(uint8_t, uint8_t);
    friend uint8_t in_port(uint8_t);
    friend void disable_interrupts();
    friend void enable_interrupts();
    friend uint8_t peek(uint16_t, uint16_t);
    friend void poke(uint16_t, uint16_t, uint8_t);
    friend void begin_screen_read();
    friend void end_screen_read();

    class AuxDevice : public dos::Device {
      public:
        explicit AuxDevice(dos::Device& com1) : com1_(com1) {}
        bool available() override { return com1_.available(); }
        dos::Result<uint16_t> read(uint8_t* buffer, uint16_t count) override {
            return com1_.read(buffer, count);
        }
        dos::Result<uint16_t> write(const uint8_t* data, uint16_t count) override {
            return com1_.write(data, count);
        }
        bool input_ready() override { return com1_.input_ready(); }
        dos::Result<uint16_t> write_control(const uint8_t* data, uint16_t count) override;

      private:
        dos::Device& com1_;
    };

    void set_generator(uint8_t value);

    uint8_t serial_vector_;
    Upd7201 serial_;
    ScreenMemory screen_;
    uint8_t setup_[setup_memory_size] = {};
    RainbowConsole console_;
    AuxDevice aux_;
    uint8_t generator_ = 0xEE;
    bool communications_interrupts_ = true;  // the firmware's handler listens from power-on
    bool interrupts_enabled_ = true;
    bool servicing_ = false;
    int screen_reads_ = 0;
    unsigned long shown_at_last_look_ = 0;
    int looks_to_skip_ = 0;  // after a look that left a cause standing
};

// The attached machine (tests reach its parts through it).
RainbowMachine& machine();

}  // namespace rainbow
