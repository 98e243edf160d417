// A name's holder is asked for by path (43h), which answers for every directory entry; an
// open (0Fh) finds files only, and a name held by anything else would look free.

#include "transfer/name_holder.h"

#include "platform/dos/dos.h"
#include "transfer/transfer_file.h"

namespace tarnel {

namespace {

constexpr uint16_t plain_file_attributes_mask = 0x16;  // hidden, system, directory
constexpr int path_size = 2 + name_part_size + 1 + extension_size + 1;

// "B:NAME.EXT", or "NAME" on the current drive without an extension.
void path_of(const dos::Fcb& fcb, char (&path)[path_size]) {
    int length = 0;
    if (fcb.drive != 0) {
        path[length++] = static_cast<char>('A' + fcb.drive - 1);
        path[length++] = ':';
    }
    for (int i = 0; i < name_part_size && fcb.name[i] != ' '; ++i) {
        path[length++] = fcb.name[i];
    }
    if (fcb.extension[0] != ' ') {
        path[length++] = '.';
        for (int i = 0; i < extension_size && fcb.extension[i] != ' '; ++i) {
            path[length++] = fcb.extension[i];
        }
    }
    path[length] = '\0';
}

}  // namespace

NameHolder name_holder() {
    char path[path_size];
    path_of(transfer_file.fcb, path);
    const dos::Result<uint16_t> attributes = dos::get_attributes(path);  // 43h
    if (!attributes.ok()) {
        return attributes.error == dos::error_file_not_found ? NameHolder::none : NameHolder::other;
    }
    return (attributes.value & plain_file_attributes_mask) == 0 ? NameHolder::file
                                                                : NameHolder::other;
}

}  // namespace tarnel
