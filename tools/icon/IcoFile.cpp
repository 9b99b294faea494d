/*
 * Builds the whole icon in memory and writes it in one go: a header, one fixed-size entry per
 * picture, then the PNG bytes in the same order. Sizes are checked while the entries are built, so
 * a bad one returns false before the output file is opened or truncated.
 */
#include "tools/icon/IcoFile.h"

#include <cstdint>
#include <fstream>

namespace {

constexpr std::uint16_t iconType = 1;
constexpr std::size_t headerSize = 6;
constexpr std::size_t entrySize = 16;
constexpr std::uint16_t planes = 1;
constexpr std::uint16_t bitsPerPixel = 32;
constexpr int largestSide = 256;  // written as 0 in the entry's byte

// Low byte first whatever the machine's own byte order; bits above the sixteenth are dropped.
void put16(std::string& out, const std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, const std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

bool writeIco(const std::string& path, const std::vector<IcoPicture>& pictures) {
    std::string file;
    put16(file, 0);
    put16(file, iconType);
    put16(file, static_cast<std::uint32_t>(pictures.size()));
    // Picture data starts right after the entries: six pictures give 6 + 16 * 6 = 102.
    std::size_t offset = headerSize + entrySize * pictures.size();
    for (const IcoPicture& picture : pictures) {
        if (picture.size < 1 || picture.size > largestSide) {
            return false;
        }
        const char side = static_cast<char>(picture.size == largestSide ? 0 : picture.size);
        file += side;  // width
        file += side;  // height
        file += '\0';  // no palette
        file += '\0';
        put16(file, planes);
        put16(file, bitsPerPixel);
        put32(file, static_cast<std::uint32_t>(picture.png.size()));
        put32(file, static_cast<std::uint32_t>(offset));
        offset += picture.png.size();
    }
    for (const IcoPicture& picture : pictures) {
        file += picture.png;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    // Flushing first brings out errors still held in the buffer; a failed open gives false too.
    return static_cast<bool>(out.flush());
}
