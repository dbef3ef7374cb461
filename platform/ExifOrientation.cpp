/*
 * Finds the orientation in raw bytes without decoding the picture. pngOrientation walks the chunks
 * of a PNG and hands the data of the first eXIf chunk to exifOrientation, which reads the byte
 * order, follows the offset to the first directory and scans its entries. Both read through
 * Reader, whose read() does no checking, so a range has to be tested against the size beforehand.
 */
#include "platform/ExifOrientation.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quorin {
namespace {

constexpr std::uint16_t orientationTag = 0x0112;
constexpr std::uint16_t shortType = 3;

struct Reader {
    ByteView bytes;
    bool bigEndian;

    bool has(std::size_t offset, std::size_t size) const {
        // Compared by subtraction, since offset + size could wrap around for huge values and pass.
        return offset <= bytes.size() && size <= bytes.size() - offset;
    }
    std::uint32_t read(std::size_t offset, std::size_t size) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            // Takes the most significant byte first in either order: for little-endian 2A 00 it
            // picks 00, then 2A, giving 42.
            const auto byte = bytes[offset + (bigEndian ? i : size - 1 - i)];
            value = (value << 8) | byte;
        }
        return value;
    }
};

std::uint32_t bigEndian32(ByteView bytes, std::size_t offset) {
    return Reader{bytes, true}.read(offset, 4);
}

} // namespace

std::optional<int> exifOrientation(ByteView exif) {
    constexpr std::array<std::uint8_t, 6> header{'E', 'x', 'i', 'f', 0, 0};
    if (exif.size() >= header.size() && std::equal(header.begin(), header.end(), exif.begin()))
        exif = exif.subspan(header.size());
    if (exif.size() < 8) return std::nullopt;
    Reader reader{exif, false};
    if (exif[0] == 'M' && exif[1] == 'M')
        reader.bigEndian = true;
    else if (exif[0] != 'I' || exif[1] != 'I')
        return std::nullopt;
    if (reader.read(2, 2) != 42) return std::nullopt;
    const std::size_t directory = reader.read(4, 4);
    if (!reader.has(directory, 2)) return std::nullopt;
    const std::size_t entries = reader.read(directory, 2);
    for (std::size_t i = 0; i < entries; ++i) {
        const auto entry = directory + 2 + 12 * i;
        if (!reader.has(entry, 12)) return std::nullopt;
        if (reader.read(entry, 2) != orientationTag) continue;
        if (reader.read(entry + 2, 2) != shortType || reader.read(entry + 4, 4) != 1) return std::nullopt;
        // A short fills only the first two of the four value bytes; reading all four in a
        // big-endian file would turn 6 into 6 * 65536.
        const auto value = int(reader.read(entry + 8, 2));
        if (value < 1 || value > 8) return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::optional<int> pngOrientation(ByteView file) {
    constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (file.size() < signature.size() || !std::equal(signature.begin(), signature.end(), file.begin()))
        return std::nullopt;
    const Reader reader{file, true};
    // Each chunk: its length, its type, its data and a checksum.
    for (std::size_t at = signature.size(); reader.has(at, 8);) {
        const std::size_t length = bigEndian32(file, at);
        const auto type = toString(file.subspan(at + 4, 4));
        if (!reader.has(at + 8, length)) return std::nullopt;
        if (type == "eXIf") return exifOrientation(file.subspan(at + 8, length));
        if (type == "IEND") return std::nullopt;
        // Length, type and checksum take 12 bytes besides the data: a first chunk at 8 with 13
        // data bytes puts the next at 33.
        at += 12 + length;
    }
    return std::nullopt;
}

} // namespace quorin
