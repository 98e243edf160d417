#pragma once
// The names that a search of "*.*" reports on the current drive, in order, as NAME.EXT.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

// area: the disk transfer area in use.
inline std::vector<std::string> listed_names(uint8_t* area) {
    dos::Fcb all = {};
    std::memcpy(all.name, "???????????", 11);
    std::vector<std::string> names;
    for (uint8_t status = dos::search_first(all); status == 0;  // 11h
         status = dos::search_next(all)) {                      // 12h
        std::string name(reinterpret_cast<const char*>(area) + 1, 8);
        std::string extension(reinterpret_cast<const char*>(area) + 9, 3);
        name.erase(name.find_last_not_of(' ') + 1);
        extension.erase(extension.find_last_not_of(' ') + 1);
        names.push_back(extension.empty() ? name : name + "." + extension);
    }
    return names;
}
