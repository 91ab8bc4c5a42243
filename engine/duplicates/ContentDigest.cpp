/*
 * Hashes file contents block by block under one of the content-reading compare modes. CRC-32 is
 * kept as a running value inside the object, while MD4 and MD5 go to a TMessageDigest picked from
 * the mode; Finish turns either into a TChecksum.
 */
#include "duplicates/ContentDigest.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "duplicates/Crc.h"

namespace quorvane {

namespace {

// A null result selects the inline CRC-32 path. Any mode that reads no contents throws
// std::invalid_argument, so no object is ever built for it.
std::unique_ptr<TMessageDigest> DigestFor(TCompareMode mode) {
    switch (mode) {
    case cmCrc:
        return nullptr;
    case cmMD4:
        return std::make_unique<TMD4>();
    case cmMD5:
        return std::make_unique<TMD5>();
    default:
        throw std::invalid_argument("A content digest needs a compare mode that reads contents");
    }
}

} // namespace

TContentDigest::TContentDigest(TCompareMode mode) : FDigest(DigestFor(mode)) {}

// The digest is cloned, not shared, so the copy and its original can go on with different tails.
TContentDigest::TContentDigest(const TContentDigest& other)
    : FCrc(other.FCrc), FDigest(other.FDigest ? other.FDigest->Clone() : nullptr) {}

void TContentDigest::Update(const uint8_t* data, std::size_t count) {
    if (FDigest)
        FDigest->Update(data, count);
    else
        FCrc = UpdateCrc32(data, count, FCrc);
}

TChecksum TContentDigest::Finish() {
    // The register starts at all ones and is inverted once here.
    if (!FDigest)
        return TChecksum::FromCrc32(FCrc ^ 0xFFFFFFFFu);
    // A second call throws std::logic_error, which is why Finish may be called only once.
    FDigest->Complete();
    std::array<uint8_t, 16> bytes{};
    const std::vector<uint8_t>& result = FDigest->Digest();
    // MD4 and MD5 both yield exactly 16 bytes. A longer digest would be cut and a shorter one
    // zero-padded.
    std::copy_n(result.begin(), std::min(result.size(), bytes.size()), bytes.begin());
    return TChecksum::FromDigest(bytes);
}

} // namespace quorvane
