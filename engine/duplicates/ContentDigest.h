#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "duplicates/CompareMode.h"
#include "duplicates/MessageDigests.h"
#include "search/Checksum.h"

namespace quorvane {

// The checksum of a file's contents under a compare mode other than cmNone (CRC-32, MD4 or MD5),
// fed block by block. A copy goes on from the state of its original: files that are the same up
// to some point share the hashing of what they have in common.
class TContentDigest {
public:
    explicit TContentDigest(TCompareMode mode);
    TContentDigest(const TContentDigest& other);
    TContentDigest(TContentDigest&&) = default;
    TContentDigest& operator=(const TContentDigest&) = delete;
    TContentDigest& operator=(TContentDigest&&) = default;

    void Update(const uint8_t* data, std::size_t count);
    // The checksum of every byte fed; call once.
    TChecksum Finish();

private:
    uint32_t FCrc = 0xFFFFFFFFu;
    std::unique_ptr<TMessageDigest> FDigest; // null under cmCrc
};

} // namespace quorvane
