// mingw-w64's resize_file refuses with "File too large" any length that the disc has no free
// room for, though the zeros it adds take none: the file is lengthened through Windows itself.
#include "tests/support/SparseFile.h"

#include <windows.h>

#include <filesystem>
#include <system_error>

namespace testsupport {

void lengthenSparsely(const std::string& path, const std::uintmax_t length) {
    const HANDLE file = CreateFileW(std::filesystem::path(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::system_error(int(GetLastError()), std::system_category(), "cannot open " + path);
    }
    LARGE_INTEGER end{};
    end.QuadPart = LONGLONG(length);
    const bool lengthened = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!lengthened) {
        throw std::system_error(int(error), std::system_category(), "cannot lengthen " + path);
    }
}

}  // namespace testsupport
