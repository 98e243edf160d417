#pragma once
// What the generic build shows at start-up and as its command summary, byte for byte: the
// fake-PC tests and the end-to-end tests hold the program to the same texts.

#include <string>

namespace tarnel::test {

inline const std::string generic_banner =
    "Generic MS-DOS 2.0 Tarnel-MS V2.27\r\nType ? for help\r\n";

inline const std::string command_summary =
    "\r\nBYE\t\tCLOSE\t\tCONNECT\t\tDEFINE\t\t"
    "\r\nDELETE\t\tDIRECTORY\tDO\t\tEXIT\t\t"
    "\r\nFINISH\t\tGET\t\tHELP\t\tLOCAL\t\t"
    "\r\nLOG\t\tLOGOUT\t\tPUSH\t\tQUIT\t\t"
    "\r\nRECEIVE\t\tREMOTE\t\tRUN\t\tSEND\t\t"
    "\r\nSERVER\t\tSET\t\tSHOW\t\tSPACE\t\t"
    "\r\nSTATUS\t\tTAKE";

}  // namespace tarnel::test
