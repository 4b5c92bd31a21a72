/*
 * Checks bignum against GMP on random operands, then pins down limb layout, conversions, errors
 * and aliasing with fixed cases. Random builds one hexadecimal text and gives it to both
 * libraries, each operation is then run on both sides, and ExpectSame compares the results as text
 * and checks that the limbs are in normal form. The generators have fixed seeds, so a failure
 * repeats on the next run.
 */
#include <gtest/gtest.h>

#include <gmp.h>

#include <cstdlib>
#include <random>
#include <string>

#include "libraries/util/BigNum.h"

using Rux::crypto::bignum;

namespace
{
// GMP value and our number made from the same random limbs.
struct Pair
{
    mpz_t ref;
    bignum num;
    // mpz_init sets the value to 0, which is also what a default bignum holds, so both halves
    // agree from the start.
    Pair() { mpz_init(ref); }
    // An mpz_t owns its limbs through a pointer; a member-wise copy would have them freed twice.
    Pair(const Pair&) = delete;
    ~Pair() { mpz_clear(ref); }
};

std::string GmpText(const mpz_t v, int radix)
{
    // A negative base asks GMP for upper-case digits, the case that to_string writes. The null
    // buffer makes GMP allocate the text.
    char* s = mpz_get_str(nullptr, -radix, v);
    std::string text(s);
    // The text came from GMP's allocator and must go back through its matching free function, with
    // the size including the terminator.
    void (*freefunc)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &freefunc);
    freefunc(s, text.size() + 1);
    return text;
}

// Fills both halves of p with the same number of 0 to maxLimbs limbs, most significant first. The
// top limb may be zero, so the constructor also meets leading zeros that it has to trim.
void Random(std::mt19937& rng, Pair& p, bool allowNegative, int maxLimbs = 6)
{
    const int limbs = static_cast<int>(rng() % static_cast<unsigned>(maxLimbs + 1));
    std::string hex;
    for (int i = 0; i < limbs; ++i)
    {
        std::uint32_t v = rng();
        // Runs of all-ones and all-zeros limbs find carry and borrow faults.
        switch (rng() % 6)
        {
        case 0: v = 0xFFFFFFFFu; break;
        case 1: v = 0; break;
        case 2: v = 1; break;
        default: break;
        }
        // Eight digits and the terminator. Padding keeps limbs aligned: FFFFFFFF followed by 1
        // becomes FFFFFFFF00000001, two full limbs, and not FFFFFFFF1.
        char buf[9];
        std::snprintf(buf, sizeof buf, "%08X", v);
        hex += buf;
    }
    const bool negative = allowNegative && (rng() % 2) == 0;
    // mpz_set_str rejects an empty text, so zero limbs are written as "0".
    if (hex.empty())
        hex = "0";
    mpz_set_str(p.ref, hex.c_str(), 16);
    if (negative)
        mpz_neg(p.ref, p.ref);
    // A zero may arrive here as "-0", which must read as plain zero.
    p.num = bignum((negative ? "-" : "") + hex, 16);
}

// Text alone would not show a zero limb left on top, so the limbs are checked as well. The is_zero
// test comes first so that back() is not called for a zero.
void ExpectSame(const bignum& got, const mpz_t want, const char* what)
{
    EXPECT_EQ(got.to_string(16), GmpText(want, 16)) << what;
    EXPECT_TRUE(got.is_zero() || got.limbs().back() != 0) << what << ": not trimmed";
    if (got.is_zero())
    {
        EXPECT_FALSE(got.is_negative()) << what << ": negative zero";
    }
}
} // namespace

TEST(BignumTest, ArithmeticMatchesGmp)
{
    std::mt19937 rng(12345);
    mpz_t r;
    mpz_init(r);
    for (int iter = 0; iter < 3000; ++iter)
    {
        Pair a, b;
        Random(rng, a, true);
        Random(rng, b, true);
        mpz_add(r, a.ref, b.ref);
        ExpectSame(a.num + b.num, r, "+");
        mpz_sub(r, a.ref, b.ref);
        ExpectSame(a.num - b.num, r, "-");
        mpz_mul(r, a.ref, b.ref);
        ExpectSame(a.num * b.num, r, "*");
        if (mpz_sgn(b.ref) != 0)
        {
            // Division truncates towards zero, the remainder takes the dividend's sign.
            mpz_tdiv_q(r, a.ref, b.ref);
            ExpectSame(a.num / b.num, r, "/");
            mpz_tdiv_r(r, a.ref, b.ref);
            ExpectSame(a.num % b.num, r, "%");
        }
        // Shifts of 0 to 99 bits cover whole limbs as well as parts: 70 is two limbs and 6 bits.
        const std::size_t shift = rng() % 100;
        mpz_mul_2exp(r, a.ref, shift);
        ExpectSame(a.num << shift, r, "<<");
        // The right shift truncates towards zero like the division: -5 >> 1 is -2, not -3.
        mpz_tdiv_q_2exp(r, a.ref, shift);
        ExpectSame(a.num >> shift, r, ">>");
        // GMP promises only the sign of its result, while compare must return exactly -1, 0 or 1.
        const int c = mpz_cmp(a.ref, b.ref);
        EXPECT_EQ(a.num.compare(b.num), (c > 0) - (c < 0));
        const int cm = mpz_cmpabs(a.ref, b.ref);
        EXPECT_EQ(a.num.compare_magnitude(b.num), (cm > 0) - (cm < 0));
        bignum inc(a.num);
        ++inc;
        mpz_add_ui(r, a.ref, 1);
        ExpectSame(inc, r, "++");
        bignum dec(a.num);
        --dec;
        mpz_sub_ui(r, a.ref, 1);
        ExpectSame(dec, r, "--");
    }
    mpz_clear(r);
}

TEST(BignumTest, NumberTheoryMatchesGmp)
{
    std::mt19937 rng(777);
    mpz_t r, g;
    mpz_init(r);
    mpz_init(g);
    for (int iter = 0; iter < 400; ++iter)
    {
        Pair a, e, m;
        Random(rng, a, false);
        // The exponent stays within 64 bits, which keeps pow_mod quick.
        Random(rng, e, false, 2);
        Random(rng, m, false, 4);
        if (mpz_sgn(m.ref) != 0)
        {
            mpz_powm(r, a.ref, e.ref, m.ref);
            bignum got = pow_mod(a.num, e.num, m.num);
            // e = 0 gives 1 without reduction; GMP reduces 1 mod 1 to 0.
            if (mpz_sgn(e.ref) == 0)
                mpz_set_ui(r, 1);
            ExpectSame(got, r, "pow_mod");
            mpz_mul(r, a.ref, e.ref);
            mpz_tdiv_r(r, r, m.ref);
            ExpectSame(mul_mod(a.num, e.num, m.num), r, "mul_mod");
        }
        mpz_sqrt(r, a.ref);
        ExpectSame(isqrt(a.num), r, "isqrt");
        mpz_mul(r, a.ref, a.ref);
        ExpectSame(square(a.num), r, "square");
        // Powers 0 to 19 of up to 128 bits reach 2432 bits at most. With m and the exponent both
        // zero, GMP gives 1 and pow must agree.
        const unsigned small = rng() % 20;
        mpz_pow_ui(r, m.ref, small);
        ExpectSame(pow(m.num, bignum(small)), r, "pow");

        // extended_gcd and the inverse, checked by their defining identities and GMP's gcd.
        if (mpz_sgn(m.ref) != 0)
        {
            const auto xyg = extended_gcd(a.num, m.num);
            mpz_gcd(g, a.ref, m.ref);
            ExpectSame(xyg[2], g, "gcd");
            // The two coefficients are not unique, so the identity is checked rather than GMP's
            // own pair. For 3 and 7, 3 * -2 + 7 * 1 = 1.
            EXPECT_EQ(a.num * xyg[0] + m.num * xyg[1], xyg[2]);
            // Modulus 1 takes neither branch, as its gcd is 1 but it has no inverse worth
            // comparing.
            if (mpz_cmp_ui(g, 1) == 0 && mpz_cmp_ui(m.ref, 1) > 0)
            {
                const bignum inv = modular_multiplicative_inverse(a.num, m.num);
                mpz_invert(r, a.ref, m.ref);
                // The inverse may come back negative, while GMP gives 0 to m - 1. For 3 modulo 7
                // it is -2; the remainder keeps the sign, and adding 7 gives 5.
                bignum normalised = inv % m.num;
                if (normalised.is_negative())
                    normalised += m.num;
                ExpectSame(normalised, r, "inverse");
            }
            else if (mpz_cmp_ui(g, 1) != 0)
            {
                EXPECT_THROW(modular_multiplicative_inverse(a.num, m.num), std::logic_error);
            }
        }
    }
    mpz_clear(r);
    mpz_clear(g);
}

TEST(BignumTest, TextInEveryRadixMatchesGmp)
{
    std::mt19937 rng(99);
    for (int iter = 0; iter < 300; ++iter)
    {
        Pair a;
        Random(rng, a, true);
        for (unsigned radix = 2; radix <= 36; ++radix)
        {
            const std::string want = GmpText(a.ref, static_cast<int>(radix));
            ASSERT_EQ(a.num.to_string(radix), want) << radix;
            // Lower-case digits read the same.
            std::string lower = want;
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF.
            for (auto& ch : lower)
                ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_EQ(bignum(lower, radix), a.num) << radix << " " << lower;
        }
    }
}

TEST(BignumTest, LimbsOfTextAndConversions)
{
    // Ten digits are 40 bits: the low 32 fill limb 0 and the other 8 go to limb 1, so limbs run
    // from the least significant up.
    const bignum tenF("FFFFFFFFFF", 16);
    ASSERT_EQ(tenF.limbs().size(), 2u);
    EXPECT_EQ(tenF.limbs()[0], 0xFFFFFFFFu);
    EXPECT_EQ(tenF.limbs()[1], 0xFFu);
    const bignum one("0000000000000001", 16);
    ASSERT_EQ(one.limbs().size(), 1u);
    EXPECT_EQ(one.limbs()[0], 1u);
    EXPECT_EQ(bignum(-255).to_string(16), "-FF");
    EXPECT_EQ(bignum().to_string(10), "0");
    EXPECT_FALSE(bignum("-000", 10).is_negative());
    EXPECT_TRUE(bignum("", 10).is_zero());
    EXPECT_EQ(bignum(INT32_MIN).to_string(10), "-2147483648");
    EXPECT_THROW(bignum(5).to_string(37), bignum::out_of_bounds);
    EXPECT_THROW(bignum(5).to_string(1), bignum::out_of_bounds);

    try
    {
        (void)bignum(1u << 31).to_int();
        FAIL() << "2^31 fits no int";
    }
    catch (const bignum::out_of_bounds& e)
    {
        EXPECT_STREQ(e.what(), "number too large to cast to int");
    }
    // to_uint drops the sign and returns the magnitude, whereas to_int keeps it.
    EXPECT_EQ(bignum(-5).to_uint(), 5u);
    EXPECT_EQ(bignum(-7).to_int(), -7);
    EXPECT_THROW((void)bignum("100000000", 16).to_uint(), bignum::out_of_bounds);
    EXPECT_TRUE(bignum(-3) == -3);
    EXPECT_FALSE(bignum(-3) == 3);
    // Comparison with an unsigned value looks at the magnitude only, unlike the int comparison
    // above.
    EXPECT_TRUE(bignum(-3) == 3u);
}

TEST(BignumTest, IncrementDecrementAndBits)
{
    bignum v(0xFFFFFFFFu);
    ++v;
    ASSERT_EQ(v.limbs().size(), 2u);
    EXPECT_EQ(v.limbs()[0], 0u);
    EXPECT_EQ(v.limbs()[1], 1u);
    bignum z;
    --z;
    EXPECT_TRUE(z == -1);
    EXPECT_TRUE((bignum(1u) << 33).test_bit(33));
    // Bit 33 is bit 1 of limb 1; looking in limb 0 by mistake would make this true.
    EXPECT_FALSE((bignum(1u) << 33).test_bit(1));
    EXPECT_FALSE(bignum(0xFFFFFFFFu).test_bit(33));
    EXPECT_EQ(isqrt(bignum(1u) << 64), bignum(1u) << 32);
    // The root is rounded down: one less than 2^64 gives 2^32 - 1.
    EXPECT_EQ(isqrt((bignum(1u) << 64) - bignum(1)), bignum(0xFFFFFFFFu));
}

TEST(BignumTest, BytesAndBytePositions)
{
    // Most significant byte first, so the value is 2^32.
    const std::uint8_t bytes[] = {0x01, 0x00, 0x00, 0x00, 0x00};
    bignum v;
    v.from_bytes(bytes, sizeof bytes);
    EXPECT_EQ(v, bignum(1u) << 32);
    // Positions count from the least significant byte. Two limbs hold bytes 0 to 7, and the single
    // set byte is at 4.
    EXPECT_EQ(v.top_byte(), 7);
    EXPECT_EQ(v.top_nonzero_byte(), 4);
    std::string be;
    // byte_rend lies just below position 0. A zero returns it as its top byte, so this loop would
    // then not run at all.
    for (auto p = v.top_nonzero_byte(); p != bignum::byte_rend(); --p)
        be.push_back(static_cast<char>(v.byte_at(p)));
    EXPECT_EQ(be, std::string("\x01\0\0\0\0", 5));
    bignum neg(-9);
    // A length of zero must clear both the old value and its sign.
    neg.from_bytes(bytes, 0);
    EXPECT_TRUE(neg.is_zero());
    EXPECT_FALSE(neg.is_negative());
    EXPECT_EQ(bignum().top_nonzero_byte(), bignum::byte_rend());
}

TEST(BignumTest, ErrorsKeepTheOperand)
{
    bignum v(42);
    try
    {
        v /= bignum();
        FAIL();
    }
    catch (const bignum::divide_by_zero& e)
    {
        EXPECT_STREQ(e.what(), "divide by zero");
    }
    EXPECT_THROW(v %= bignum(), bignum::divide_by_zero);
    EXPECT_THROW(v.pow_mod(bignum(3), bignum()), bignum::divide_by_zero);
    EXPECT_TRUE(pow_mod(bignum(5), bignum(), bignum(1)) == 1); // e = 0 gives 1, not reduced
    // The failed calls above must have left v as it was.
    EXPECT_TRUE(v == 42);
    EXPECT_TRUE(modular_multiplicative_inverse(bignum(3), bignum(7)) == -2);
    try
    {
        (void)modular_multiplicative_inverse(bignum(2), bignum(4));
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "modular_multiplicative_inverse: gcd(n,p) must be 1");
    }
}

TEST(BignumTest, SelfOperationsAndSwap)
{
    bignum a("123456789ABCDEF0123", 16);
    const bignum copy(a);
    const bignum& self = a;
    a = self;
    EXPECT_EQ(a, copy);
    // The right operand is the target itself, so its limbs must not be changed before they have
    // been read.
    a -= self;
    EXPECT_TRUE(a.is_zero());
    bignum b(copy);
    const bignum& same = b;
    b += same;
    EXPECT_EQ(b, copy * bignum(2));
    b.swap(a);
    EXPECT_TRUE(b.is_zero());
    EXPECT_EQ(a, copy * bignum(2));
    a.clear();
    EXPECT_TRUE(a.is_zero());
}
