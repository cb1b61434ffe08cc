#pragma once

// Shared by the POSIX side of the platform layer. POSIX only.

#include <sys/stat.h>

namespace tramkel::posix {

/// Why tramkel neither reads nor writes a file of this kind, in the words of its messages;
/// nothing for a regular file. (A folder has its system text, "Is a directory".)
inline const char* notAFileReason(mode_t mode) {
    if (S_ISREG(mode)) {
        return nullptr;
    }
    if (S_ISFIFO(mode)) {
        return "Das ist keine gewöhnliche Datei, sondern eine benannte Pipe";
    }
    if (S_ISSOCK(mode)) {
        return "Das ist keine gewöhnliche Datei, sondern ein Socket";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "Das ist keine gewöhnliche Datei, sondern ein Gerät";
    }
    return "Das ist keine gewöhnliche Datei";
}

}  // namespace tramkel::posix
