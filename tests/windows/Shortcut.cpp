#include "tests/windows/Shortcut.h"

#include <cstdint>

namespace wine {

namespace {

constexpr std::uint32_t headerSize = 0x4C;
constexpr std::size_t flagsOffset = 20;
constexpr std::uint32_t hasTargetIdList = 0x01;
constexpr std::uint32_t hasLinkInfo = 0x02;
constexpr std::uint32_t hasName = 0x04;
constexpr std::uint32_t hasRelativePath = 0x08;
constexpr std::uint32_t hasWorkingFolder = 0x10;
constexpr std::uint32_t hasArguments = 0x20;
constexpr std::uint32_t isUnicode = 0x80;
constexpr std::uint32_t hasLocalBasePath = 0x01;  // of the link information's flags

// Reads little-endian numbers and strings, and remembers whether it ran off the end.
class Reader {
public:
    explicit Reader(const std::string& data) : bytes(data) {}

    std::uint32_t number(const std::size_t at, const int size) {
        if (at + static_cast<std::size_t>(size) > bytes.size()) {
            broken = true;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) {
            value =
                value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        }
        return value;
    }

    // A string of the string data: a count of characters, then the characters, two bytes each
    // in a Unicode shortcut (only plain ASCII paths are expected here). Some writers count an
    // ending zero too; the text ends there.
    std::string counted(std::size_t& at, const bool unicode) {
        const std::uint32_t count = number(at, 2);
        at += 2;
        const std::size_t width = unicode ? 2 : 1;
        std::string text;
        for (std::uint32_t i = 0; i < count && !broken; ++i) {
            text += static_cast<char>(number(at, 1));
            at += width;
        }
        return text.substr(0, text.find('\0'));
    }

    // A zero-ended single-byte string.
    std::string terminated(std::size_t at) {
        std::string text;
        while (at < bytes.size() && bytes[at] != '\0') {
            text += bytes[at++];
        }
        broken = broken || at >= bytes.size();
        return text;
    }

    bool ok() const { return !broken; }

private:
    const std::string& bytes;
    bool broken = false;
};

}  // namespace

std::optional<Shortcut> readShortcut(const std::string& bytes) {
    Reader in(bytes);
    if (in.number(0, 4) != headerSize) {
        return std::nullopt;
    }
    const std::uint32_t flags = in.number(flagsOffset, 4);
    std::size_t at = headerSize;
    if (flags & hasTargetIdList) {
        at += 2 + in.number(at, 2);
    }
    Shortcut shortcut;
    if (flags & hasLinkInfo) {
        const std::size_t info = at;
        if (in.number(info + 8, 4) & hasLocalBasePath) {
            shortcut.target = in.terminated(info + in.number(info + 16, 4)) +
                              in.terminated(info + in.number(info + 24, 4));
        }
        at += in.number(info, 4);
    }
    const bool unicode = (flags & isUnicode) != 0;
    if (flags & hasName) {
        in.counted(at, unicode);
    }
    if (flags & hasRelativePath) {
        in.counted(at, unicode);
    }
    if (flags & hasWorkingFolder) {
        shortcut.workingFolder = in.counted(at, unicode);
    }
    if (flags & hasArguments) {
        shortcut.arguments = in.counted(at, unicode);
    }
    if (!in.ok() || shortcut.target.empty()) {
        return std::nullopt;
    }
    return shortcut;
}

}  // namespace wine
