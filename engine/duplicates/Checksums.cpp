#include "duplicates/Checksums.h"

#include <exception>

#include "duplicates/ContentDigest.h"

namespace quorvane {

TChecksum FileCheckSum(const std::string& fileName, TCompareMode mode,
                       const TStopRequested& stopped) {
    if (mode != cmCrc && mode != cmMD4 && mode != cmMD5)
        return {};
    // Callers store the result and go on with the next file: whatever goes wrong with this one
    // (even running out of memory for its buffer) marks it unreadable instead of ending the stage.
    try {
        TContentDigest digest(mode);
        const TFileReadOutcome outcome = ReadFileBlocks(
            fileName,
            [&digest](const uint8_t* block, std::size_t count) { digest.Update(block, count); },
            stopped);
        if (outcome.Stopped)
            return {};
        if (!outcome.Ok())
            return TChecksum::Unreadable();
        return digest.Finish();
    } catch (const std::exception&) {
        return TChecksum::Unreadable();
    }
}

} // namespace quorvane
