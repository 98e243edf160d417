#pragma once
// The listings of a drive's host directories as the DOS sees them (drives.h), kept while a
// directory does not change: a stat of the directory at each look tells a change by another
// process, and the DOS's own creates, renames and deletes (drives.h) drop the listing of their
// directory. A listing made while the directory's last change is too recent for its time to
// tell the next one apart is not kept.

#include <memory>
#include <string>
#include <vector>

#include "platform/dos/drives.h"

namespace dos {

// The visible entries of directory, a directory of the drive whose directory is root, sorted
// by their directory form; nullptr when it cannot be read.
std::shared_ptr<const std::vector<VisibleFile>> directory_listing(const std::string& root,
                                                                  const std::string& directory);

}  // namespace dos
