#include "protocol/packet.h"

#include <cstring>

namespace tarnel {

uint8_t packet_data[packet_data_size];
Packet outgoing_packet{.data = packet_data};
Packet incoming_packet{.data = packet_data};

void reset_packets() {
    std::memset(packet_data, 0, sizeof packet_data);
    outgoing_packet = Packet{.data = packet_data};
    incoming_packet = Packet{.data = packet_data};
}

}  // namespace tarnel
