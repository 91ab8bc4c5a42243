#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quorvane {

// The checksum text of a file record, held as bytes so that a record stays small.
// Its text is empty until computed, 8 upper-case hex digits for a CRC-32, 32 lower-case hex
// digits for an MD4 or MD5 digest. A file that could not be read carries the text "FFFFFFFF"
// and the unreadable mark, which keeps it apart from a readable file whose CRC-32 is FFFFFFFF.
// A file whose first bytes differ from those of every file it could match carries the unmatched
// mark instead of a checksum: it has no text, sorts as an empty checksum and is in no group.
// A CRC-32 also carries a variant, kept out of its text: different contents whose CRC-32 values
// collide among the files being compared get different variants, so that they never look alike.
class TChecksum {
public:
    TChecksum() = default;
    static TChecksum FromCrc32(uint32_t crc, uint32_t variant = 0);
    static TChecksum FromDigest(const std::array<uint8_t, 16>& digest);
    static TChecksum Unreadable();
    static TChecksum Unmatched();

    bool Empty() const { return FKind == TKind::None; }
    bool IsUnreadable() const { return FUnreadable; }
    bool IsUnmatched() const { return FKind == TKind::Unmatched; }
    // A checksum computed from the file's contents (or the unreadable one).
    bool Known() const { return FKind == TKind::Crc32 || FKind == TKind::Digest128; }
    std::string Text() const;
    // The variant of a CRC-32 (0 for other kinds); ignored by Text, not by the comparisons.
    uint32_t CrcVariant() const;
    // This CRC-32 with another variant.
    TChecksum WithCrcVariant(uint32_t variant) const;

    // Identical texts, variants and readability.
    friend bool operator==(const TChecksum& a, const TChecksum& b);
    // Orders as the texts compare without regard to case: hex digits order as their bytes.
    // Returns -1, 0 or +1; with the same text, the lower variant and then a readable text sort
    // first.
    int CompareNoCase(const TChecksum& other) const;

private:
    enum class TKind : uint8_t { None, Crc32, Digest128, Unmatched };
    std::size_t ByteCount() const;
    // A CRC-32 takes 4 of the bytes; the variant lies in the 4 after them.
    static constexpr std::size_t CrcVariantOffset = 4;

    TKind FKind = TKind::None;
    bool FUnreadable = false;
    std::array<uint8_t, 16> FBytes{};
};

} // namespace quorvane
