/*
 * Packs every kind of checksum into one 16-byte array, and the kind decides how many of those
 * bytes are in use. A CRC-32 fills bytes 0 to 3 with the high byte first and puts its variant in
 * bytes 4 to 7, while a digest fills all 16. Text, equality and ordering read only the bytes in
 * use, and weigh the variant and the unreadable mark apart from the text.
 */
#include "search/Checksum.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

TChecksum TChecksum::FromCrc32(uint32_t crc, uint32_t variant) {
    TChecksum checksum;
    checksum.FKind = TKind::Crc32;
    // High byte first: 0x12345678 gives the bytes 12 34 56 78, so Text prints the digits in order
    // and memcmp orders the bytes as the text orders.
    for (int i = 0; i < 4; ++i)
        checksum.FBytes[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return checksum.WithCrcVariant(variant);
}

TChecksum TChecksum::WithCrcVariant(uint32_t variant) const {
    TChecksum checksum = *this;
    for (int i = 0; i < 4; ++i)
        checksum.FBytes[CrcVariantOffset + i] = static_cast<uint8_t>(variant >> (24 - 8 * i));
    return checksum;
}

uint32_t TChecksum::CrcVariant() const {
    // Bytes 4 to 7 of a digest belong to the digest, not to a variant.
    if (FKind != TKind::Crc32)
        return 0;
    uint32_t variant = 0;
    for (int i = 0; i < 4; ++i)
        variant = variant << 8 | FBytes[CrcVariantOffset + i];
    return variant;
}

TChecksum TChecksum::FromDigest(const std::array<uint8_t, 16>& digest) {
    TChecksum checksum;
    checksum.FKind = TKind::Digest128;
    checksum.FBytes = digest;
    return checksum;
}

TChecksum TChecksum::Unreadable() {
    TChecksum checksum = FromCrc32(0xFFFFFFFFu);
    checksum.FUnreadable = true;
    return checksum;
}

TChecksum TChecksum::Unmatched() {
    TChecksum checksum;
    checksum.FKind = TKind::Unmatched;
    return checksum;
}

std::size_t TChecksum::ByteCount() const {
    switch (FKind) {
    case TKind::Crc32:
        return 4;
    case TKind::Digest128:
        return 16;
    default:
        return 0;
    }
}

std::string TChecksum::Text() const {
    const char* digits = FKind == TKind::Crc32 ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(2 * ByteCount());
    for (std::size_t i = 0; i < ByteCount(); ++i) {
        text += digits[FBytes[i] >> 4];
        text += digits[FBytes[i] & 0x0F];
    }
    return text;
}

bool operator==(const TChecksum& a, const TChecksum& b) {
    // The kinds are compared first, so a's byte count is the length of both.
    return a.FKind == b.FKind && a.FUnreadable == b.FUnreadable &&
           std::memcmp(a.FBytes.data(), b.FBytes.data(), a.ByteCount()) == 0 &&
           a.CrcVariant() == b.CrcVariant();
}

int TChecksum::CompareNoCase(const TChecksum& other) const {
    const std::size_t mine = ByteCount(), theirs = other.ByteCount();
    // On a common prefix the shorter text sorts first. A CRC-32 sorts before a digest that begins
    // with the same bytes, and empty and unmatched checksums, which have no bytes, sort before
    // every known one.
    if (int c = std::memcmp(FBytes.data(), other.FBytes.data(), std::min(mine, theirs)))
        return c < 0 ? -1 : 1;
    if (mine != theirs)
        return mine < theirs ? -1 : 1;
    if (const uint32_t a = CrcVariant(), b = other.CrcVariant(); a != b)
        return a < b ? -1 : 1;
    return static_cast<int>(FUnreadable) - static_cast<int>(other.FUnreadable);
}

} // namespace quorvane
