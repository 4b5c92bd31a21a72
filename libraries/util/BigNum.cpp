#include "libraries/util/BigNum.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace Rux::crypto
{
namespace detail
{
void secure_wipe(void* p, std::size_t bytes) noexcept
{
    if (p == nullptr || bytes == 0)
        return;
    volatile unsigned char* q = static_cast<volatile unsigned char*>(p);
    while (bytes-- > 0)
        *q++ = 0;
}
} // namespace detail

namespace
{
using limbs_t = bignum::limb_vector;
constexpr std::uint64_t kBase = 0x100000000ULL;

// Shrinks to n limbs, zeroing what is dropped so it does not stay in the spare capacity.
void shrink_to(limbs_t& v, std::size_t n) noexcept
{
    for (std::size_t i = n; i < v.size(); ++i)
        v[i] = 0;
    if (n < v.size())
        v.resize(n);
}

void trim_limbs(limbs_t& v) noexcept
{
    std::size_t n = v.size();
    while (n > 0 && v[n - 1] == 0)
        --n;
    shrink_to(v, n);
}

int cmp_mag(const limbs_t& a, const limbs_t& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

void add_mag(limbs_t& a, const limbs_t& b)
{
    if (a.size() < b.size())
        a.resize(b.size(), 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        std::uint64_t s = static_cast<std::uint64_t>(a[i]) + (i < b.size() ? b[i] : 0) + carry;
        a[i] = static_cast<std::uint32_t>(s);
        carry = s >> 32;
        if (carry == 0 && i >= b.size())
            break;
    }
    if (carry != 0)
        a.push_back(static_cast<std::uint32_t>(carry));
}

// a -= b with |a| >= |b|.
void sub_mag(limbs_t& a, const limbs_t& b)
{
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        std::uint64_t sub = static_cast<std::uint64_t>(i < b.size() ? b[i] : 0) + borrow;
        if (sub == 0 && i >= b.size())
            break;
        std::uint64_t cur = a[i];
        borrow = cur < sub ? 1 : 0;
        a[i] = static_cast<std::uint32_t>(cur + (borrow ? kBase : 0) - sub);
    }
    trim_limbs(a);
}

limbs_t mul_mag(const limbs_t& a, const limbs_t& b)
{
    limbs_t r(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        std::uint64_t carry = 0;
        const std::uint64_t ai = a[i];
        for (std::size_t j = 0; j < b.size(); ++j)
        {
            std::uint64_t t = ai * b[j] + r[i + j] + carry;
            r[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        r[i + b.size()] = static_cast<std::uint32_t>(carry);
    }
    trim_limbs(r);
    return r;
}

// Divides the magnitude in place by a single limb and returns the remainder.
std::uint32_t div_small(limbs_t& a, std::uint32_t d)
{
    std::uint64_t rem = 0;
    for (std::size_t i = a.size(); i-- > 0;)
    {
        std::uint64_t cur = (rem << 32) | a[i];
        a[i] = static_cast<std::uint32_t>(cur / d);
        rem = cur % d;
    }
    trim_limbs(a);
    return static_cast<std::uint32_t>(rem);
}

// Long division of magnitudes (Knuth, algorithm D); v has at least one limb.
void divmod_mag(const limbs_t& u, const limbs_t& v, limbs_t& q, limbs_t& r)
{
    const std::size_t n = v.size();
    if (u.size() < n)
    {
        shrink_to(q, 0);
        r = u;
        return;
    }
    if (n == 1)
    {
        q = u;
        std::uint32_t rem = div_small(q, v[0]);
        shrink_to(r, 0);
        if (rem != 0)
            r.push_back(rem);
        return;
    }
    const std::size_t m = u.size();
    const int s = std::countl_zero(v[n - 1]);
    limbs_t vn(n, 0);
    limbs_t un(m + 1, 0);
    for (std::size_t i = n; i-- > 1;)
        vn[i] = s ? (v[i] << s) | (v[i - 1] >> (32 - s)) : v[i];
    vn[0] = v[0] << s;
    un[m] = s ? u[m - 1] >> (32 - s) : 0;
    for (std::size_t i = m; i-- > 1;)
        un[i] = s ? (u[i] << s) | (u[i - 1] >> (32 - s)) : u[i];
    un[0] = u[0] << s;

    limbs_t quot(m - n + 1, 0);
    for (std::size_t jj = m - n + 1; jj-- > 0;)
    {
        const std::size_t j = jj;
        const std::uint64_t num = (static_cast<std::uint64_t>(un[j + n]) << 32) | un[j + n - 1];
        std::uint64_t qhat = num / vn[n - 1];
        std::uint64_t rhat = num % vn[n - 1];
        while (qhat >= kBase || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2]))
        {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= kBase)
                break;
        }
        std::int64_t k = 0;
        std::int64_t t = 0;
        for (std::size_t i = 0; i < n; ++i)
        {
            const std::uint64_t p = qhat * vn[i];
            t = static_cast<std::int64_t>(un[i + j]) - k - static_cast<std::int64_t>(p & 0xFFFFFFFFULL);
            un[i + j] = static_cast<std::uint32_t>(t);
            k = static_cast<std::int64_t>(p >> 32) - (t >> 32);
        }
        t = static_cast<std::int64_t>(un[j + n]) - k;
        un[j + n] = static_cast<std::uint32_t>(t);
        quot[j] = static_cast<std::uint32_t>(qhat);
        if (t < 0)
        {
            // The estimate was one too large: add the divisor back.
            --quot[j];
            std::uint64_t c = 0;
            for (std::size_t i = 0; i < n; ++i)
            {
                const std::uint64_t sum = static_cast<std::uint64_t>(un[i + j]) + vn[i] + c;
                un[i + j] = static_cast<std::uint32_t>(sum);
                c = sum >> 32;
            }
            un[j + n] = static_cast<std::uint32_t>(un[j + n] + c);
        }
    }
    limbs_t rem(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        rem[i] = s ? (un[i] >> s) | (un[i + 1] << (32 - s)) : un[i];
    trim_limbs(quot);
    trim_limbs(rem);
    q.swap(quot);
    r.swap(rem);
}

int digit_value(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c == '[' || c == '{')
        return 36;
    return 0;
}
} // namespace

bignum::bignum(std::int32_t value) : m_negative(value < 0)
{
    if (value != 0)
        m_limbs.push_back(value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value));
}

bignum::bignum(std::uint32_t value)
{
    if (value != 0)
        m_limbs.push_back(value);
}

bignum::bignum(const std::string& text, unsigned radix)
{
    std::size_t pos = 0;
    bool negative = false;
    if (!text.empty() && text[0] == '-')
    {
        negative = true;
        pos = 1;
    }
    const std::size_t len = text.size() - pos;
    if (radix == 16)
    {
        // Eight hex digits to a limb, most significant group first.
        std::size_t groups = len / 8;
        std::size_t head = len % 8;
        m_limbs.assign(groups + (head ? 1 : 0), 0);
        std::size_t limb = m_limbs.size();
        auto read_group = [&](std::size_t count) {
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < count; ++i)
                v = (v << 4) | static_cast<std::uint32_t>(digit_value(static_cast<unsigned char>(text[pos++])) & 0xF);
            return v;
        };
        if (head)
            m_limbs[--limb] = read_group(head);
        while (limb > 0)
            m_limbs[--limb] = read_group(8);
    }
    else
    {
        for (; pos < text.size(); ++pos)
        {
            // value = value * radix + digit, in place.
            std::uint64_t carry = static_cast<std::uint64_t>(digit_value(static_cast<unsigned char>(text[pos])));
            for (auto& l : m_limbs)
            {
                std::uint64_t t = static_cast<std::uint64_t>(l) * radix + carry;
                l = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            if (carry != 0)
                m_limbs.push_back(static_cast<std::uint32_t>(carry));
        }
    }
    trim();
    m_negative = negative && !m_limbs.empty();
}

bignum::bignum(bignum&& other) noexcept : m_limbs(std::move(other.m_limbs)), m_negative(other.m_negative)
{
    other.m_limbs.clear();
    other.m_negative = false;
}

bignum& bignum::operator=(const bignum& other)
{
    if (this != &other)
    {
        shrink_to(m_limbs, 0);
        m_limbs = other.m_limbs;
        m_negative = other.m_negative;
    }
    return *this;
}

bignum& bignum::operator=(bignum&& other) noexcept
{
    if (this != &other)
    {
        clear();
        m_limbs.swap(other.m_limbs);
        m_negative = other.m_negative;
        other.m_negative = false;
    }
    return *this;
}

void bignum::trim() noexcept
{
    trim_limbs(m_limbs);
    if (m_limbs.empty())
        m_negative = false;
}

void bignum::clear() noexcept
{
    detail::secure_wipe(m_limbs.data(), m_limbs.size() * sizeof(limb_type));
    m_limbs.clear();
    m_negative = false;
}

void bignum::swap(bignum& other) noexcept
{
    m_limbs.swap(other.m_limbs);
    std::swap(m_negative, other.m_negative);
}

std::string bignum::to_string(unsigned radix) const
{
    if (radix < 2 || radix > 36)
        throw out_of_bounds();
    if (m_limbs.empty())
        return "0";
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    limbs_t work = m_limbs;
    std::string text;
    while (!work.empty())
        text.push_back(digits[div_small(work, radix)]);
    if (m_negative)
        text.push_back('-');
    std::reverse(text.begin(), text.end());
    return text;
}

void bignum::from_bytes(const std::uint8_t* bytes, std::size_t length)
{
    limbs_t v((length + 3) / 4, 0);
    for (std::size_t i = 0; i < length; ++i)
    {
        const std::size_t fromLow = length - 1 - i; // byte index counted from the least significant end
        v[fromLow / 4] |= static_cast<std::uint32_t>(bytes[i]) << (8 * (fromLow % 4));
    }
    trim_limbs(v);
    m_limbs.swap(v);
    shrink_to(v, 0);
    if (m_limbs.empty())
        m_negative = false;
}

int bignum::to_int() const
{
    if (m_limbs.empty())
        return 0;
    if (m_limbs.size() > 1 || m_limbs[0] >= 0x80000000u)
        throw out_of_bounds();
    const int v = static_cast<int>(m_limbs[0]);
    return m_negative ? -v : v;
}

unsigned bignum::to_uint() const
{
    if (m_limbs.empty())
        return 0;
    if (m_limbs.size() > 1)
        throw out_of_bounds();
    return m_limbs[0];
}

std::ptrdiff_t bignum::top_nonzero_byte() const
{
    std::ptrdiff_t p = top_byte();
    while (p > byte_rend() && byte_at(p) == 0)
        --p;
    return p;
}

std::uint8_t bignum::byte_at(std::ptrdiff_t position) const
{
    if (position < 0 || position > top_byte())
        return 0;
    const auto i = static_cast<std::size_t>(position);
    return static_cast<std::uint8_t>(m_limbs[i / 4] >> (8 * (i % 4)));
}

bool bignum::test_bit(std::size_t n) const
{
    const std::size_t limb = n / 32;
    if (limb >= m_limbs.size())
        return false;
    return ((m_limbs[limb] >> (n % 32)) & 1u) != 0;
}

bignum& bignum::operator+=(const bignum& other)
{
    if (other.is_zero())
        return *this;
    if (is_zero())
        return *this = other;
    if (m_negative == other.m_negative)
    {
        add_mag(m_limbs, other.m_limbs);
        return *this;
    }
    if (cmp_mag(m_limbs, other.m_limbs) >= 0)
        sub_mag(m_limbs, other.m_limbs);
    else
    {
        limbs_t r = other.m_limbs;
        sub_mag(r, m_limbs);
        m_limbs.swap(r);
        shrink_to(r, 0);
        m_negative = other.m_negative;
    }
    trim();
    return *this;
}

bignum& bignum::operator-=(const bignum& other)
{
    if (other.is_zero())
        return *this;
    if (this == &other)
    {
        clear();
        return *this;
    }
    bignum negated(other);
    negated.m_negative = !negated.m_negative;
    return *this += negated;
}

bignum& bignum::operator*=(const bignum& other)
{
    if (is_zero() || other.is_zero())
    {
        clear();
        return *this;
    }
    const bool negative = m_negative != other.m_negative;
    if (other.m_limbs.size() == 1 && other.m_limbs[0] == 1)
    {
        // magnitude unchanged
    }
    else if (m_limbs.size() == 1 && m_limbs[0] == 1)
        m_limbs = other.m_limbs;
    else
    {
        limbs_t r = mul_mag(m_limbs, other.m_limbs);
        m_limbs.swap(r);
        shrink_to(r, 0);
    }
    m_negative = negative;
    return *this;
}

void bignum::divmod(const bignum& divisor, bignum& quotient, bignum& remainder) const
{
    if (divisor.is_zero())
        throw divide_by_zero();
    bignum q, r;
    if (!is_zero())
    {
        divmod_mag(m_limbs, divisor.m_limbs, q.m_limbs, r.m_limbs);
        q.m_negative = m_negative != divisor.m_negative;
        r.m_negative = m_negative;
        q.trim();
        r.trim();
    }
    quotient = std::move(q);
    remainder = std::move(r);
}

bignum& bignum::operator/=(const bignum& other)
{
    bignum q, r;
    divmod(other, q, r);
    return *this = std::move(q);
}

bignum& bignum::operator%=(const bignum& other)
{
    bignum q, r;
    divmod(other, q, r);
    return *this = std::move(r);
}

bignum& bignum::operator<<=(std::size_t n)
{
    if (n == 0 || is_zero())
        return *this;
    const std::size_t whole = n / 32;
    const unsigned bits = static_cast<unsigned>(n % 32);
    if (whole > 0)
        m_limbs.insert(m_limbs.begin(), whole, 0);
    if (bits != 0)
    {
        std::uint32_t carry = 0;
        for (std::size_t i = whole; i < m_limbs.size(); ++i)
        {
            const std::uint32_t v = m_limbs[i];
            m_limbs[i] = (v << bits) | carry;
            carry = v >> (32 - bits);
        }
        if (carry != 0)
            m_limbs.push_back(carry);
    }
    return *this;
}

bignum& bignum::operator>>=(std::size_t n)
{
    if (n == 0 || is_zero())
        return *this;
    const std::size_t whole = n / 32;
    const unsigned bits = static_cast<unsigned>(n % 32);
    if (whole >= m_limbs.size())
    {
        clear();
        return *this;
    }
    const std::size_t count = m_limbs.size() - whole;
    for (std::size_t i = 0; i < count; ++i)
    {
        std::uint32_t v = m_limbs[i + whole] >> bits;
        if (bits != 0 && i + whole + 1 < m_limbs.size())
            v |= m_limbs[i + whole + 1] << (32 - bits);
        m_limbs[i] = v;
    }
    shrink_to(m_limbs, count);
    trim();
    return *this;
}

bignum& bignum::operator++()
{
    return *this += bignum(1);
}

bignum& bignum::operator--()
{
    return *this -= bignum(1);
}

bignum bignum::operator++(int)
{
    bignum old(*this);
    ++*this;
    return old;
}

bignum bignum::operator--(int)
{
    bignum old(*this);
    --*this;
    return old;
}

bignum bignum::operator-() const
{
    bignum r(*this);
    if (!r.is_zero())
        r.m_negative = !r.m_negative;
    return r;
}

int bignum::compare_magnitude(const bignum& other) const
{
    return cmp_mag(m_limbs, other.m_limbs);
}

int bignum::compare(const bignum& other) const
{
    if (m_negative != other.m_negative)
        return m_negative ? -1 : 1;
    const int c = cmp_mag(m_limbs, other.m_limbs);
    return m_negative ? -c : c;
}

bool bignum::operator==(std::int32_t value) const
{
    if (value == 0)
        return is_zero();
    const std::uint32_t mag = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    return m_limbs.size() == 1 && m_limbs[0] == mag && m_negative == (value < 0);
}

bool bignum::operator==(std::uint32_t value) const
{
    if (value == 0)
        return is_zero();
    return m_limbs.size() == 1 && m_limbs[0] == value;
}

bignum& bignum::mul_mod(const bignum& b, const bignum& m)
{
    *this *= b;
    return *this %= m;
}

bignum& bignum::square()
{
    const bignum copy(*this);
    return *this *= copy;
}

bignum& bignum::isqrt()
{
    m_negative = false;
    if (is_zero())
        return *this;
    // Newton's iteration from 2^(16*L), which lies at or above the root.
    bignum x(1u);
    x <<= 16 * m_limbs.size();
    for (;;)
    {
        bignum y = *this / x;
        y += x;
        y >>= 1;
        if (y.compare(x) >= 0)
            break;
        x.swap(y);
    }
    swap(x);
    return *this;
}

bignum& bignum::pow(const bignum& e)
{
    bignum result(1u);
    bignum base(*this);
    std::size_t bits = e.m_limbs.size() * 32;
    while (bits > 0 && !e.test_bit(bits - 1))
        --bits;
    for (std::size_t i = 0; i < bits; ++i)
    {
        if (e.test_bit(i))
            result *= base;
        if (i + 1 < bits)
            base.square();
    }
    return *this = std::move(result);
}

bignum& bignum::pow_mod(const bignum& e, const bignum& m)
{
    bignum result(1u);
    bignum base(*this);
    std::size_t bits = e.m_limbs.size() * 32;
    while (bits > 0 && !e.test_bit(bits - 1))
        --bits;
    for (std::size_t i = 0; i < bits; ++i)
    {
        if (e.test_bit(i))
            result.mul_mod(base, m);
        if (i + 1 < bits)
        {
            base.square();
            base %= m;
        }
    }
    return *this = std::move(result);
}

bignum operator+(bignum a, const bignum& b)
{
    return std::move(a += b);
}
bignum operator-(bignum a, const bignum& b)
{
    return std::move(a -= b);
}
bignum operator*(bignum a, const bignum& b)
{
    return std::move(a *= b);
}
bignum operator/(bignum a, const bignum& b)
{
    return std::move(a /= b);
}
bignum operator%(bignum a, const bignum& b)
{
    return std::move(a %= b);
}
bignum operator<<(bignum a, std::size_t n)
{
    return std::move(a <<= n);
}
bignum operator>>(bignum a, std::size_t n)
{
    return std::move(a >>= n);
}

bignum mod(bignum a, const bignum& m)
{
    return std::move(a %= m);
}
bignum mul_mod(bignum a, const bignum& b, const bignum& m)
{
    return std::move(a.mul_mod(b, m));
}
bignum square(bignum a)
{
    return std::move(a.square());
}
bignum isqrt(bignum a)
{
    return std::move(a.isqrt());
}
bignum pow(bignum a, const bignum& e)
{
    return std::move(a.pow(e));
}
bignum pow_mod(bignum a, const bignum& e, const bignum& m)
{
    return std::move(a.pow_mod(e, m));
}

bignum pow_mod_product(bignum a, const bignum& e1, bignum b, const bignum& e2, const bignum& m)
{
    a.pow_mod(e1, m);
    b.pow_mod(e2, m);
    return std::move(a.mul_mod(b, m));
}

std::array<bignum, 3> extended_gcd(const bignum& n, const bignum& p)
{
    bignum r0(n), r1(p), s0(1u), s1, t0, t1(1u);
    while (!r1.is_zero())
    {
        const bignum q = r0 / r1;
        bignum r2 = r0 - q * r1;
        bignum s2 = s0 - q * s1;
        bignum t2 = t0 - q * t1;
        r0.swap(r1);
        r1.swap(r2);
        s0.swap(s1);
        s1.swap(s2);
        t0.swap(t1);
        t1.swap(t2);
    }
    return {std::move(s0), std::move(t0), std::move(r0)};
}

bignum modular_multiplicative_inverse(const bignum& n, const bignum& p)
{
    auto r = extended_gcd(n, p);
    if (!(r[2] == 1u))
        throw std::logic_error("modular_multiplicative_inverse: gcd(n,p) must be 1");
    return std::move(r[0]);
}
} // namespace Rux::crypto
