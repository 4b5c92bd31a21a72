/*
 * Runs the 64 steps of MD5 on one block and adds the result to the incoming state, with the two
 * tables supplying each step's constant and rotation. Nothing is kept between calls, so a caller
 * hashing several blocks must pass each result on as the next inState.
 */
#include "libraries/util/MD5.h"

#include <bit>

namespace Rux
{
namespace
{
// Indexed by the step number, 0 to 63, so the order of the entries matters.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
// The row is the round, i / 16, and the column is i % 4: step 21 takes row 1, column 1, a rotation
// by 9.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
} // namespace

void Md5Transform(std::uint32_t outState[4], const std::uint8_t block[64], const std::uint32_t inState[4])
{
    std::uint32_t x[16];
    // Assembling the words byte by byte gives the same values on any host byte order and needs no
    // alignment of the block.
    for (int i = 0; i < 16; ++i)
        x[i] = static_cast<std::uint32_t>(block[4 * i]) | static_cast<std::uint32_t>(block[4 * i + 1]) << 8 |
               static_cast<std::uint32_t>(block[4 * i + 2]) << 16 | static_cast<std::uint32_t>(block[4 * i + 3]) << 24;
    const std::uint32_t a0 = inState[0], b0 = inState[1], c0 = inState[2], d0 = inState[3];
    std::uint32_t a = a0, b = b0, c = c0, d = d0;
    for (int i = 0; i < 64; ++i)
    {
        std::uint32_t f;
        int g;
        // Each round reads all sixteen words once in its own order: step 17 takes word (5 * 17 +
        // 1) % 16 = 6.
        switch (i / 16)
        {
        case 0:
            f = (b & c) | (~b & d);
            g = i;
            break;
        case 1:
            f = (d & b) | (~d & c);
            g = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            g = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            g = (7 * i) % 16;
            break;
        }
        // The sum for b still needs the old a, so the old d waits in t until that is done.
        const std::uint32_t t = d;
        d = c;
        c = b;
        b = b + std::rotl(a + f + kSine[i] + x[g], kShift[i / 16][i % 4]);
        a = t;
    }
    outState[0] = a0 + a;
    outState[1] = b0 + b;
    outState[2] = c0 + c;
    outState[3] = d0 + d;
}
} // namespace Rux
