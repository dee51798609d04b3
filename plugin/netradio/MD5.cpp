/*
 * Computes MD5 digests. MD5 keeps a 64-byte buffer and a 64-bit bit count in an MD5_CTX, sends
 * each full block to MD5Transform and pads the tail in MD5Final. Calls go Init, any number of
 * Update, then Final, which wipes the context. md5wrapper hashes a file's bytes; md5modwrapper
 * hashes a wide string's UTF-16LE bytes and starts from MD5Mod::MD5Init's own state. Both return
 * 32 lowercase hex digits.
 */
#include "netradio/MD5.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// One set bit, then zeros; MD5Final takes 1 to 64 bytes of it.
const unsigned char kPadding[64] = {0x80};

// Per-round shift amounts and the sine-derived constants of RFC 1321.
const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
const std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Shifts passed here run from 4 to 23, so neither shift reaches 32.
std::uint32_t RotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void InitWith(MD5_CTX* context, std::uint32_t a, std::uint32_t b, std::uint32_t c,
              std::uint32_t d) {
    context->count[0] = context->count[1] = 0;
    context->state[0] = a;
    context->state[1] = b;
    context->state[2] = c;
    context->state[3] = d;
}

}  // namespace

void MD5::MD5Init(MD5_CTX* context) {
    InitWith(context, 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476);
}

// With this starting state the digest differs from standard MD5 of the same input.
void MD5Mod::MD5Init(MD5_CTX* context) {
    InitWith(context, 0x3C9E1A57, 0xD4217B6E, 0x8F05C392, 0x61B7E40D);
}

void MD5::MD5Update(MD5_CTX* context, const unsigned char* input, unsigned int length) {
    // Bytes already buffered: the bit count divided by 8, modulo 64.
    unsigned int index = (context->count[0] >> 3) & 0x3F;
    // A smaller sum than the amount added means the low word wrapped, so one is carried; length >>
    // 29 adds the bits that length << 3 shifted out.
    if ((context->count[0] += length << 3) < (length << 3)) context->count[1]++;
    context->count[1] += length >> 29;
    unsigned int partLength = 64 - index;
    unsigned int i = 0;
    if (length >= partLength) {
        std::memcpy(&context->buffer[index], input, partLength);
        MD5Transform(context->state, context->buffer);
        // Example: 100 bytes into an empty buffer fill it with 64 and transform it; 64 + 63 is not
        // below 100, so 36 bytes stay buffered.
        for (i = partLength; i + 63 < length; i += 64) MD5Transform(context->state, &input[i]);
        index = 0;
    }
    std::memcpy(&context->buffer[index], &input[i], length - i);
}

void MD5::MD5Final(unsigned char digest[16], MD5_CTX* context) {
    unsigned char bits[8];
    Encode(bits, context->count, 8);
    unsigned int index = (context->count[0] >> 3) & 0x3f;
    // Padding stops 8 bytes short of a block boundary for the length. Example: 3 bytes give index
    // 3, 53 padding bytes reach 56, and the 8 length bytes complete the block.
    unsigned int padLength = index < 56 ? 56 - index : 120 - index;
    MD5Update(context, kPadding, padLength);
    MD5Update(context, bits, 8);
    Encode(digest, context->state, 16);
    // The context must be initialised again before any reuse.
    std::memset(context, 0, sizeof *context);
}

void MD5::MD5Transform(std::uint32_t state[4], const unsigned char block[64]) {
    std::uint32_t x[16];
    Decode(x, block, 64);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int step = 0; step < 64; ++step) {
        int round = step / 16;
        std::uint32_t f;
        int word;
        switch (round) {
            case 0:
                f = (b & c) | (~b & d);
                word = step;
                break;
            case 1:
                f = (b & d) | (c & ~d);
                // Word order for rounds two to four: step 17 reads (85 + 1) % 16 = 6, step 32
                // reads (96 + 5) % 16 = 5, step 48 reads 336 % 16 = 0.
                word = (5 * step + 1) % 16;
                break;
            case 2:
                f = b ^ c ^ d;
                word = (3 * step + 5) % 16;
                break;
            default:
                f = c ^ (b | ~d);
                word = (7 * step) % 16;
                break;
        }
        std::uint32_t rotated =
            b + RotateLeft(a + f + x[word] + kSine[step], kShift[round][step % 4]);
        a = d;
        d = c;
        c = b;
        b = rotated;
    }
    // Adding the block's result to the previous state chains the blocks.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Little-endian, low byte first; length counts bytes and must be a multiple of 4.
void MD5::Encode(unsigned char* output, const std::uint32_t* input, unsigned int length) {
    for (unsigned int i = 0, j = 0; j < length; i++, j += 4)
        for (int k = 0; k < 4; ++k)
            output[j + k] = static_cast<unsigned char>((input[i] >> (8 * k)) & 0xff);
}

void MD5::Decode(std::uint32_t* output, const unsigned char* input, unsigned int length) {
    for (unsigned int i = 0, j = 0; j < length; i++, j += 4)
        output[i] = std::uint32_t(input[j]) | (std::uint32_t(input[j + 1]) << 8) |
                    (std::uint32_t(input[j + 2]) << 16) | (std::uint32_t(input[j + 3]) << 24);
}

md5wrapper::md5wrapper() : md5_(new MD5) {}
md5wrapper::~md5wrapper() { delete md5_; }

std::string md5wrapper::getHashFromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // "-1" in place of a digest tells the caller the file could not be opened.
    if (!file) return "-1";
    MD5_CTX context;
    md5_->MD5Init(&context);
    char block[1024];
    // The last read fails at the end of the file, but gcount still holds the bytes it got, so a
    // partial final block is hashed too.
    while (file.read(block, sizeof block) || file.gcount() > 0)
        md5_->MD5Update(&context, reinterpret_cast<unsigned char*>(block),
                        static_cast<unsigned>(file.gcount()));
    unsigned char digest[16];
    md5_->MD5Final(digest, &context);
    return convToString(digest);
}

std::string md5wrapper::convToString(const unsigned char digest[16]) {
    char hex[33];
    // Each call writes two digits and a terminating zero; the last zero lands at hex[32], outside
    // the 32 digits kept.
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 32);
}

md5modwrapper::md5modwrapper() : md5_(new MD5Mod) {}
md5modwrapper::~md5modwrapper() { delete md5_; }

std::wstring md5modwrapper::getHashFromWString(const std::wstring& text) { return hashit(text); }

std::wstring md5modwrapper::hashit(const std::wstring& text) {
    // The text as UTF-16LE code units; characters beyond the BMP become surrogate pairs.
    std::string bytes;
    auto put = [&](std::uint32_t unit) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    };
    for (wchar_t c : text) {
        auto v = static_cast<std::uint32_t>(c);
        // Example: U+1F600 becomes 0xF600 after the subtraction, then units 0xD83D and 0xDE00.
        // Only a wchar_t wider than 16 bits reaches this branch.
        if (v >= 0x10000) {
            v -= 0x10000;
            put(0xD800 | (v >> 10));
            put(0xDC00 | (v & 0x3FF));
        } else {
            put(v);
        }
    }
    MD5_CTX context;
    md5_->MD5Init(&context);
    md5_->MD5Update(&context, reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<unsigned>(bytes.size()));
    unsigned char digest[16];
    md5_->MD5Final(digest, &context);
    return convToWString(digest);
}

std::wstring md5modwrapper::convToWString(const unsigned char digest[16]) {
    std::string narrow = md5wrapper::convToString(digest);
    // The digits are ASCII, so widening each byte keeps the text.
    return std::wstring(narrow.begin(), narrow.end());
}
