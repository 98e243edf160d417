/*
 * Holds the one data area both packet records point at, and resets all three together.
 */
#include "protocol/packet.h"

#include <cstring>

namespace tarnel {

uint8_t packet_data[packet_data_size];
Packet outgoing_packet;
Packet incoming_packet;

void reset_packets() {
    std::memset(packet_data, 0, sizeof packet_data);
    outgoing_packet = Packet{};
    incoming_packet = Packet{};
}

}  // namespace tarnel
