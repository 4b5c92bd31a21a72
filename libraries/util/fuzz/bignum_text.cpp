// Big numbers read from text in any radix: reading, printing and the
// arithmetic on what was read must not crash or break the invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libraries/util/BigNum.h"

using Rux::crypto::bignum;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    const unsigned radix = 2 + data[0] % 35;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto split = text.find(' ');
    const bignum a(text.substr(0, split), radix);
    const bignum b(split == std::string::npos ? std::string("7") : text.substr(split + 1), radix);
    // What is printed reads back as the same number.
    if (bignum(a.to_string(radix), radix) != a)
        std::abort();
    bignum sum = a + b;
    if (sum - b != a)
        std::abort();
    if (!b.is_zero())
    {
        bignum q, r;
        a.divmod(b, q, r);
        if (q * b + r != a || r.compare_magnitude(b) >= 0)
            std::abort();
    }
    const bignum root = isqrt(a);
    if (root * root > (a.is_negative() ? -a : a))
        std::abort();
    if (!b.is_zero() && b.limbs().size() <= 2 && a.limbs().size() <= 4)
        (void)pow_mod(a.is_negative() ? -a : a, bignum(static_cast<std::uint32_t>(size)), b.is_negative() ? -b : b);
    return 0;
}
