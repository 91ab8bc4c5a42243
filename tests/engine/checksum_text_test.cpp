/*
 * Checks TChecksum's text forms, equality and case-insensitive ordering. A CRC-32 prints as eight
 * upper-case hex digits, a digest as lower-case hex, and an empty checksum as empty text. The
 * unreadable marker compares unequal to a real CRC with the same text. The CRC variant takes part
 * in equality and ordering but not in the text.
 */
#include <gtest/gtest.h>

#include "search/Checksum.h"

namespace quorvane {
namespace {

// The first byte is set and the last is 0xAB, so both ends of the digest show in its text, with
// zeros between.
std::array<uint8_t, 16> Digest(uint8_t first) {
    std::array<uint8_t, 16> d{};
    d[0] = first;
    d[15] = 0xAB;
    return d;
}

TEST(ChecksumText, TextsByKind) {
    EXPECT_EQ(TChecksum().Text(), "");
    EXPECT_EQ(TChecksum::FromCrc32(0x00ABCDEF).Text(), "00ABCDEF");
    // The digest text is byte 0xC4, fourteen zero bytes, then 0xAB, in lower case.
    EXPECT_EQ(TChecksum::FromDigest(Digest(0xC4)).Text(), "c40000000000000000000000000000ab");
    EXPECT_EQ(TChecksum::Unreadable().Text(), "FFFFFFFF");
    EXPECT_TRUE(TChecksum::Unreadable().IsUnreadable());
    EXPECT_EQ(TChecksum::FromCrc32(0x00ABCDEF, 7).Text(), "00ABCDEF");
    EXPECT_EQ(TChecksum::FromCrc32(0x00ABCDEF, 7).CrcVariant(), 7u);
    EXPECT_EQ(TChecksum::FromDigest(Digest(0xC4)).CrcVariant(), 0u)
        << "digest bytes are no variant";
}

TEST(ChecksumText, CrcValuesOfDifferentVariantsDiffer) {
    EXPECT_NE(TChecksum::FromCrc32(0x1234, 1), TChecksum::FromCrc32(0x1234));
    EXPECT_EQ(TChecksum::FromCrc32(0x1234, 1), TChecksum::FromCrc32(0x1234, 1));
}

TEST(ChecksumText, UnreadableIsNeverTheSameAsARealChecksum) {
    EXPECT_EQ(TChecksum::Unreadable(), TChecksum::Unreadable());
    // Both print FFFFFFFF, yet they must not be equal.
    EXPECT_NE(TChecksum::Unreadable(), TChecksum::FromCrc32(0xFFFFFFFF));
    // An empty checksum differs from a zero CRC.
    EXPECT_NE(TChecksum(), TChecksum::FromCrc32(0));
}

TEST(ChecksumText, OrdersAsTheTextsDoWithoutCase) {
    // Compare as the lower-cased texts would: "0a..." < "c4..." and a prefix first.
    const TChecksum values[] = {TChecksum(),
                                TChecksum::FromCrc32(0x0A000000),
                                TChecksum::FromCrc32(0x0A000000, 1),
                                TChecksum::FromCrc32(0x0A000000, 256),
                                TChecksum::FromDigest(Digest(0x0A)),
                                TChecksum::FromDigest(Digest(0xC4)),
                                TChecksum::FromCrc32(0xFFFFFFFF),
                                TChecksum::Unreadable()};
    // (i > j) - (i < j) is -1, 0 or 1, so every pair must compare as its array positions do; for
    // example i = 2 and j = 5 must give -1, proving the list is strictly ascending.
    for (std::size_t i = 0; i < std::size(values); ++i)
        for (std::size_t j = 0; j < std::size(values); ++j)
            EXPECT_EQ(values[i].CompareNoCase(values[j]), (i > j) - (i < j)) << i << " vs " << j;
}

} // namespace
} // namespace quorvane
