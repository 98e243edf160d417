#pragma once
// Short names for the host files of a directory whose names are no legal 8.3 names
// (longfilename.txt, "my report.txt", data.json, .profile), made as the FAT file systems of the
// era made them: the first six legal characters of the name (blanks, dots and characters an
// 8.3 name cannot hold left out), "~" and a number, a dot and the first three legal characters
// of the last extension: LONGFI~1.TXT, MYREPO~1.TXT, DATA~1.JSO, PROFIL~1. The number is the
// lowest that no name of the directory has, a leading dot is no extension, and the numbers go
// to the host names in their byte order, so a name is the same for as long as the directory
// does not change.

#include <set>
#include <string>

#include "platform/dos/dos_names.h"

namespace dos {

class ShortNames {
  public:
    // A name the directory holds already, which no short name may take.
    void hold(const char form[directory_form_length]);
    // The short name of host_name, held from now on; false only when every number is taken.
    bool assign(const std::string& host_name, char form[directory_form_length]);

  private:
    std::set<std::string> held_;
};

}  // namespace dos
