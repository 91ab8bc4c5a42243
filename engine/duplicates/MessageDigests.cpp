/*
 * Implements MD4 and MD5 on a shared block-buffering base. TMessageDigest splits incoming bytes
 * into whole blocks, hands them to the virtual Transform and keeps the unfinished tail in its
 * block buffer. TMD4Family adds the chaining state, the padding with the bit length and the output
 * byte order, and TMD4 and TMD5 supply only their compression functions. Calls go Update any
 * number of times, then Complete once, then Digest or HexDigest; Update or Complete after
 * completion throws std::logic_error. DigestFile and FileDigest feed a whole file through
 * ReadFileBlocks.
 */
#include "duplicates/MessageDigests.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace quorvane {

namespace {

constexpr std::size_t kStreamChunk = 64 * 1024;

// Message words are little-endian whatever the host order, so big-endian hosts swap each word
// after the copy.
void LoadLittleEndianWords(const uint8_t* block, uint32_t (&words)[16]) {
    std::memcpy(words, block, sizeof words);
    if constexpr (std::endian::native == std::endian::big)
        for (uint32_t& word : words)
            word = __builtin_bswap32(word);
}

// Writes the most significant byte first when bigEndian is set. For example, 0x67452301 becomes 01
// 23 45 67 otherwise.
void StoreWord(uint32_t word, bool bigEndian, uint8_t* out) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(bigEndian ? word >> (24 - 8 * i) : word >> (8 * i));
}

// The round functions, written so that the term that waits for the newest word comes last.
inline uint32_t Md4F(uint32_t x, uint32_t y, uint32_t z) {
    // Selects z where x is 0 and y where x is 1, bit by bit.
    return ((y ^ z) & x) ^ z;
}
inline uint32_t Md4G(uint32_t x, uint32_t y, uint32_t z) {
    // Bitwise majority of the three inputs.
    return (x & (y | z)) | (y & z);
}
inline uint32_t Md4H(uint32_t x, uint32_t y, uint32_t z) {
    return (y ^ z) ^ x;
}
inline uint32_t Md5G(uint32_t x, uint32_t y, uint32_t z) {
    // The two terms never share a set bit, so + gives the same result as |.
    return (y & ~z) + (x & z);
}
inline uint32_t Md5I(uint32_t x, uint32_t y, uint32_t z) {
    return y ^ (x | ~z);
}

// Callers rotate which variable is a, passing (a,b,c,d), (d,a,b,c), (c,d,a,b), (b,c,d,a) in turn,
// so each step updates the next register without copying.
template <uint32_t (*Mix)(uint32_t, uint32_t, uint32_t)>
inline void Md4Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t term, int shift) {
    a = std::rotl(a + term + Mix(b, c, d), shift);
}

// Differs from the MD4 step only in adding b after the rotation.
template <uint32_t (*Mix)(uint32_t, uint32_t, uint32_t)>
inline void Md5Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t term, int shift) {
    a = b + std::rotl(a + term + Mix(b, c, d), shift);
}

// Runs the three MD4 rounds of 16 steps each on one 64-byte block and adds the result into the
// four state words.
void Md4Compress(uint32_t* state, const uint8_t* block) {
    uint32_t x[16];
    LoadLittleEndianWords(block, x);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    // Round one takes the words in order 0 to 15.
    for (int i = 0; i < 16; i += 4) {
        Md4Step<Md4F>(a, b, c, d, x[i], 3);
        Md4Step<Md4F>(d, a, b, c, x[i + 1], 7);
        Md4Step<Md4F>(c, d, a, b, x[i + 2], 11);
        Md4Step<Md4F>(b, c, d, a, x[i + 3], 19);
    }
    // Round two walks the words by column, 0,4,8,12 then 1,5,9,13, and so on.
    constexpr uint32_t k2 = 0x5A827999u;
    for (int i = 0; i < 4; ++i) {
        Md4Step<Md4G>(a, b, c, d, x[i] + k2, 3);
        Md4Step<Md4G>(d, a, b, c, x[i + 4] + k2, 5);
        Md4Step<Md4G>(c, d, a, b, x[i + 8] + k2, 9);
        Md4Step<Md4G>(b, c, d, a, x[i + 12] + k2, 13);
    }
    constexpr uint32_t k3 = 0x6ED9EBA1u;
    // Round three's order is 0,8,4,12, 2,10,6,14, 1,9,5,13, 3,11,7,15. The list {0,2,1,3} gives
    // each group's start.
    for (int i : {0, 2, 1, 3}) {
        Md4Step<Md4H>(a, b, c, d, x[i] + k3, 3);
        Md4Step<Md4H>(d, a, b, c, x[i + 8] + k3, 9);
        Md4Step<Md4H>(c, d, a, b, x[i + 4] + k3, 11);
        Md4Step<Md4H>(b, c, d, a, x[i + 12] + k3, 15);
    }

    // Adding the block's result into the old state, rather than replacing it, chains each block to
    // all earlier ones.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// The sine-derived constants of RFC 1321, one per step.
constexpr uint32_t kMd5Constants[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Runs MD5's four rounds, one constant per step, over one 64-byte block.
void Md5Compress(uint32_t* state, const uint8_t* block) {
    uint32_t x[16];
    LoadLittleEndianWords(block, x);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    const uint32_t* k = kMd5Constants;

    for (int i = 0; i < 16; i += 4) {
        Md5Step<Md4F>(a, b, c, d, x[i] + k[i], 7);
        Md5Step<Md4F>(d, a, b, c, x[i + 1] + k[i + 1], 12);
        Md5Step<Md4F>(c, d, a, b, x[i + 2] + k[i + 2], 17);
        Md5Step<Md4F>(b, c, d, a, x[i + 3] + k[i + 3], 22);
    }
    // In step j of round two, the word used is (5j+1) mod 16. The four lines unroll j = i to i+3,
    // so 5i+16 reduces to 5i.
    for (int i = 0; i < 16; i += 4) {
        Md5Step<Md5G>(a, b, c, d, x[(5 * i + 1) % 16] + k[16 + i], 5);
        Md5Step<Md5G>(d, a, b, c, x[(5 * i + 6) % 16] + k[17 + i], 9);
        Md5Step<Md5G>(c, d, a, b, x[(5 * i + 11) % 16] + k[18 + i], 14);
        Md5Step<Md5G>(b, c, d, a, x[(5 * i) % 16] + k[19 + i], 20);
    }
    // In round three, step j uses word (3j+5) mod 16.
    for (int i = 0; i < 16; i += 4) {
        Md5Step<Md4H>(a, b, c, d, x[(3 * i + 5) % 16] + k[32 + i], 4);
        Md5Step<Md4H>(d, a, b, c, x[(3 * i + 8) % 16] + k[33 + i], 11);
        Md5Step<Md4H>(c, d, a, b, x[(3 * i + 11) % 16] + k[34 + i], 16);
        Md5Step<Md4H>(b, c, d, a, x[(3 * i + 14) % 16] + k[35 + i], 23);
    }
    // In round four, step j uses word 7j mod 16. For i = 4, this gives words 12, 3, 10, 1.
    for (int i = 0; i < 16; i += 4) {
        Md5Step<Md5I>(a, b, c, d, x[(7 * i) % 16] + k[48 + i], 6);
        Md5Step<Md5I>(d, a, b, c, x[(7 * i + 7) % 16] + k[49 + i], 10);
        Md5Step<Md5I>(c, d, a, b, x[(7 * i + 14) % 16] + k[50 + i], 15);
        Md5Step<Md5I>(b, c, d, a, x[(7 * i + 21) % 16] + k[51 + i], 21);
    }

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

} // namespace

// ---- TMessageDigest

TMessageDigest::TMessageDigest(int blockSize, int digestSize)
    : FBlockSize(blockSize), FDigestSize(digestSize) {
    // Called directly, not through Reset, so no derived override runs during construction.
    ResetBuffers();
}

void TMessageDigest::ResetBuffers() {
    FDigest.assign(static_cast<std::size_t>(FDigestSize), 0);
    FBlockBuffer.assign(static_cast<std::size_t>(FBlockSize), 0);
    FBufferedCount = 0;
    FBlockCount = 0;
    FComplete = false;
}

void TMessageDigest::Reset() {
    ResetBuffers();
}

void TMessageDigest::FailIfComplete() const {
    if (FComplete)
        throw std::logic_error("Message digest already complete.");
}

// The base only counts blocks. Derived Transforms compress first and then call this so that
// Complete can derive the message length.
void TMessageDigest::Transform(const uint8_t*, std::size_t count) {
    FBlockCount += count;
}

// Bytes are kept buffered until a whole block is available. Given 10 bytes, then 60, with 64-byte
// blocks: the first call buffers 10, the second fills 54 bytes of room and transforms one block,
// and the remaining 6 stay buffered.
void TMessageDigest::Update(const void* data, std::size_t count) {
    FailIfComplete();
    if (count == 0)
        return;
    auto bytes = static_cast<const uint8_t*>(data);
    const std::size_t blockSize = static_cast<std::size_t>(FBlockSize);
    if (FBufferedCount > 0) {
        const std::size_t room = blockSize - static_cast<std::size_t>(FBufferedCount);
        // Not enough to fill the block, so the data is only appended. A count exactly equal to the
        // room falls through and transforms the block.
        if (count < room) {
            std::memcpy(FBlockBuffer.data() + FBufferedCount, bytes, count);
            FBufferedCount += static_cast<int>(count);
            return;
        }
        std::memcpy(FBlockBuffer.data() + FBufferedCount, bytes, room);
        Transform(FBlockBuffer.data(), 1);
        bytes += room;
        count -= room;
    }
    // Whole blocks straight from the caller's memory; only the unfinished tail is copied.
    const std::size_t wholeBlocks = count / blockSize;
    // A count of zero whole blocks is a no-op in the derived Transforms.
    Transform(bytes, wholeBlocks);
    const std::size_t rest = count % blockSize;
    if (rest > 0)
        std::memcpy(FBlockBuffer.data(), bytes + wholeBlocks * blockSize, rest);
    FBufferedCount = static_cast<int>(rest);
}

// Reads until end of file, retrying on EINTR. A read error throws std::system_error and leaves the
// digest open with whatever was read so far.
void TMessageDigest::UpdateFromStream(int fd) {
    const auto chunk = std::make_unique_for_overwrite<uint8_t[]>(kStreamChunk);
    for (;;) {
        const ssize_t count = ::read(fd, chunk.get(), kStreamChunk);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(),
                                    "Cannot read the data for the " + AlgorithmName() + " digest");
        }
        if (count == 0)
            return;
        Update(chunk.get(), static_cast<std::size_t>(count));
    }
}

void TMessageDigest::Complete() {
    FailIfComplete();
    FComplete = true;
}

// Throws until Complete has run, so a half-fed state is never returned as a digest.
const std::vector<uint8_t>& TMessageDigest::Digest() const {
    if (!FComplete)
        throw std::logic_error("Message digest not complete.");
    return FDigest;
}

// Writes each byte as two lowercase hex digits, high nibble first; 0x3A becomes "3a".
std::string TMessageDigest::HexDigest() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::vector<uint8_t>& digest = Digest();
    std::string text;
    text.reserve(2 * digest.size());
    for (const uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

// ---- TMD4Family

TMD4Family::TMD4Family(int blockSize, bool bigEndian, std::vector<uint32_t> initialState,
                       int digestSize)
    : TMessageDigest(blockSize, digestSize), FInitialState(std::move(initialState)),
      FState(FInitialState), FBigEndian(bigEndian) {}

// Restores the chaining state as well as the buffers, so the object hashes a new message from
// scratch.
void TMD4Family::Reset() {
    TMessageDigest::Reset();
    FState = FInitialState;
}

void TMD4Family::Complete() {
    FailIfComplete();
    const std::size_t blockSize = static_cast<std::size_t>(BlockSize());
    // The length is taken before padding, since padding Transforms raise BlockCount. For 100 bytes
    // there is one block plus 36 buffered, giving 800 bits.
    const uint64_t bitCount =
        (BlockCount() * blockSize + static_cast<uint64_t>(BufferedCount())) * 8;

    uint8_t* block = BlockBuffer();
    std::size_t used = static_cast<std::size_t>(BufferedCount());
    // The buffer always has room here, because Update never leaves a full block buffered.
    block[used++] = 0x80;
    // The 8 length bytes must fit after the 0x80 marker. With 56 bytes buffered, used becomes 57,
    // only 7 remain, and an extra all-padding block is needed.
    if (blockSize - used < 8) {
        std::fill(block + used, block + blockSize, 0);
        Transform(block, 1);
        used = 0;
    }
    std::fill(block + used, block + blockSize - 8, 0);
    // The 64-bit length is written in the family's byte order at the block's end.
    for (int i = 0; i < 8; ++i) {
        const int shift = FBigEndian ? 56 - 8 * i : 8 * i;
        block[blockSize - 8 + i] = static_cast<uint8_t>(bitCount >> shift);
    }
    Transform(block, 1);
    SetBufferedCount(0);

    std::vector<uint8_t>& digest = DigestBytes();
    // Stops at whichever runs out first, state words or digest bytes.
    for (std::size_t i = 0; i < FState.size() && 4 * i + 4 <= digest.size(); ++i)
        StoreWord(FState[i], FBigEndian, digest.data() + 4 * i);
    TMessageDigest::Complete();
}

// ---- TMD4 and TMD5

namespace {
constexpr int kMd4BlockSize = 64;
constexpr int kMd4DigestSize = 16;
// MD4 and MD5 share this block size, digest size and starting state, so TMD5 reuses them.
const std::vector<uint32_t> kMd4InitialState = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
} // namespace

TMD4::TMD4() : TMD4Family(kMd4BlockSize, false, kMd4InitialState, kMd4DigestSize) {}

std::unique_ptr<TMessageDigest> TMD4::Create() const {
    return std::make_unique<TMD4>();
}

// The copy carries the buffered tail and chaining state, so it continues the same message.
std::unique_ptr<TMessageDigest> TMD4::Clone() const {
    return std::make_unique<TMD4>(*this);
}

void TMD4::Transform(const uint8_t* blocks, std::size_t count) {
    uint32_t* state = ChainingState();
    for (std::size_t i = 0; i < count; ++i)
        Md4Compress(state, blocks + i * kMd4BlockSize);
    TMessageDigest::Transform(blocks, count);
}

TMD5::TMD5() : TMD4Family(kMd4BlockSize, false, kMd4InitialState, kMd4DigestSize) {}

std::unique_ptr<TMessageDigest> TMD5::Create() const {
    return std::make_unique<TMD5>();
}

std::unique_ptr<TMessageDigest> TMD5::Clone() const {
    return std::make_unique<TMD5>(*this);
}

void TMD5::Transform(const uint8_t* blocks, std::size_t count) {
    uint32_t* state = ChainingState();
    for (std::size_t i = 0; i < count; ++i)
        Md5Compress(state, blocks + i * kMd4BlockSize);
    TMessageDigest::Transform(blocks, count);
}

// ---- Whole files

TFileReadOutcome DigestFile(const std::string& fileName, TMessageDigest& digest,
                            const TStopRequested& stopped) {
    // The digest object is supplied by the caller and fed in place.
    TFileReadOutcome outcome = ReadFileBlocks(
        fileName,
        [&digest](const uint8_t* block, std::size_t count) { digest.Update(block, count); },
        stopped);
    // On failure or stop the digest is left incomplete, so Digest() on it would throw.
    if (outcome.Ok())
        digest.Complete();
    return outcome;
}

std::string FileDigest(const std::string& fileName, TDigestAlgorithm algorithm) {
    std::unique_ptr<TMessageDigest> digest;
    // Any algorithm other than MD5 gets MD4.
    if (algorithm == TDigestAlgorithm::MD5)
        digest = std::make_unique<TMD5>();
    else
        digest = std::make_unique<TMD4>();
    const TFileReadOutcome outcome = DigestFile(fileName, *digest);
    // No stop function is passed, so a failed outcome always carries an error text, which becomes
    // the exception message.
    if (!outcome.Ok())
        throw std::runtime_error(outcome.Error);
    return digest->HexDigest();
}

} // namespace quorvane
