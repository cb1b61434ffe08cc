#include <algorithm>
#include <string>

#include "platform/error.h"
#include "platform/file_reader.h"
#include "platform/system.h"
#include "platform/win32.h"

namespace tramkel {
namespace {

[[noreturn]] void fail(const std::string& path, const char* participle, DWORD error) {
    throw Error("Datei " + absolutePath(path) + " kann nicht " + participle + " werden. " +
                win32::systemMessage(error));
}

// ReadFile takes a DWORD count; stay well below it.
constexpr std::size_t kMaxReadSize = 1u << 30;

}  // namespace

std::string readWholeFile(const std::string& path) {
    // Read sharing only: nobody may write the file while it is read.
    const win32::UniqueHandle file(::CreateFileW(win32::widen(path).c_str(), GENERIC_READ,
                                                 FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                 FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        fail(path, "geöffnet", ::GetLastError());
    }

    std::string content;
    // Disk files are read in one buffer of their size; devices and pipes grow as they deliver.
    LARGE_INTEGER size{};
    const bool sized = ::GetFileType(file.get()) == FILE_TYPE_DISK &&
                       ::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0;
    content.resize(sized ? static_cast<std::size_t>(size.QuadPart) + 1 : 65536);
    std::size_t used = 0;
    for (;;) {
        if (used == content.size()) {
            content.resize(content.size() * 2);
        }
        const DWORD wanted = static_cast<DWORD>(std::min(content.size() - used, kMaxReadSize));
        DWORD got = 0;
        if (!::ReadFile(file.get(), content.data() + used, wanted, &got, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_BROKEN_PIPE) {
                break;  // the writing end of a pipe has closed: that is its end
            }
            fail(path, "gelesen", error);
        }
        if (got == 0) {
            break;
        }
        used += got;
    }
    content.resize(used);
    return content;
}

}  // namespace tramkel
