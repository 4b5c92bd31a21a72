#pragma once
// Arbitrary-precision signed integer for the cryptographic toolkit.
// Limbs are 32-bit, least significant first; zero is the empty array and
// never negative. Every buffer that held limbs is zeroed before it goes back
// to the heap, reallocations included, so key material does not linger.
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Rux::crypto
{
namespace detail
{
// Allocator that wipes every block it hands back.
template <class T> struct wiping_allocator
{
    using value_type = T;
    wiping_allocator() noexcept = default;
    template <class U> wiping_allocator(const wiping_allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept;
    template <class U> bool operator==(const wiping_allocator<U>&) const noexcept { return true; }
};
void secure_wipe(void* p, std::size_t bytes) noexcept;
template <class T> void wiping_allocator<T>::deallocate(T* p, std::size_t n) noexcept
{
    secure_wipe(p, n * sizeof(T));
    std::allocator<T>().deallocate(p, n);
}
} // namespace detail

class bignum
{
public:
    using limb_type = std::uint32_t;
    using limb_vector = std::vector<limb_type, detail::wiping_allocator<limb_type>>;

    class divide_by_zero : public std::logic_error
    {
    public:
        divide_by_zero() : std::logic_error("divide by zero") {}
    };
    class out_of_bounds : public std::range_error
    {
    public:
        out_of_bounds() : std::range_error("number too large to cast to int") {}
    };

    bignum() = default;
    bignum(std::int32_t value);
    bignum(std::uint32_t value);
    // Digits 0-9, A-Z / a-z; a leading '-' makes the number negative.
    bignum(const std::string& text, unsigned radix);
    bignum(const bignum& other) = default;
    bignum(bignum&& other) noexcept;
    bignum& operator=(const bignum& other);
    bignum& operator=(bignum&& other) noexcept;
    ~bignum() { clear(); }

    // radix 2 to 36; anything else throws out_of_bounds.
    std::string to_string(unsigned radix = 10) const;
    void from_bytes(const std::uint8_t* bytes, std::size_t length);
    int to_int() const;
    unsigned to_uint() const;

    // Positions in the little-endian byte view of the limbs; byte_rend() is
    // the position before byte 0, so walking from top_nonzero_byte() down to
    // byte_rend() gives the big-endian magnitude without leading zeros.
    std::ptrdiff_t top_byte() const { return static_cast<std::ptrdiff_t>(m_limbs.size() * 4) - 1; }
    std::ptrdiff_t top_nonzero_byte() const;
    static constexpr std::ptrdiff_t byte_rend() { return -1; }
    std::uint8_t byte_at(std::ptrdiff_t position) const;

    bool test_bit(std::size_t n) const;
    void swap(bignum& other) noexcept;
    void clear() noexcept;

    bool is_zero() const { return m_limbs.empty(); }
    bool is_negative() const { return m_negative; }
    const limb_vector& limbs() const { return m_limbs; }

    bignum& operator+=(const bignum& other);
    bignum& operator-=(const bignum& other);
    bignum& operator*=(const bignum& other);
    // Division truncates towards zero; the remainder has the dividend's sign.
    bignum& operator/=(const bignum& other);
    bignum& operator%=(const bignum& other);
    bignum& operator<<=(std::size_t n);
    bignum& operator>>=(std::size_t n);
    bignum& operator++();
    bignum& operator--();
    bignum operator++(int);
    bignum operator--(int);
    bignum operator-() const;

    int compare_magnitude(const bignum& other) const;
    int compare(const bignum& other) const;
    bool operator==(std::int32_t value) const;
    bool operator==(std::uint32_t value) const;
    friend bool operator==(const bignum& a, const bignum& b) { return a.compare(b) == 0; }
    friend bool operator<(const bignum& a, const bignum& b) { return a.compare(b) < 0; }
    friend bool operator>(const bignum& a, const bignum& b) { return a.compare(b) > 0; }
    friend bool operator<=(const bignum& a, const bignum& b) { return a.compare(b) <= 0; }
    friend bool operator>=(const bignum& a, const bignum& b) { return a.compare(b) >= 0; }

    void divmod(const bignum& divisor, bignum& quotient, bignum& remainder) const;
    bignum& mul_mod(const bignum& b, const bignum& m);
    bignum& square();
    bignum& isqrt();
    bignum& pow(const bignum& e);
    bignum& pow_mod(const bignum& e, const bignum& m);

private:
    void trim() noexcept;

    limb_vector m_limbs;
    bool m_negative = false;
};

bignum operator+(bignum a, const bignum& b);
bignum operator-(bignum a, const bignum& b);
bignum operator*(bignum a, const bignum& b);
bignum operator/(bignum a, const bignum& b);
bignum operator%(bignum a, const bignum& b);
bignum operator<<(bignum a, std::size_t n);
bignum operator>>(bignum a, std::size_t n);

bignum mod(bignum a, const bignum& m);
bignum mul_mod(bignum a, const bignum& b, const bignum& m);
bignum square(bignum a);
bignum isqrt(bignum a);
bignum pow(bignum a, const bignum& e);
bignum pow_mod(bignum a, const bignum& e, const bignum& m);
bignum pow_mod_product(bignum a, const bignum& e1, bignum b, const bignum& e2, const bignum& m);
// {x, y, g} with n*x + p*y = g = gcd(n, p).
std::array<bignum, 3> extended_gcd(const bignum& n, const bignum& p);
// x with n*x = 1 (mod p); may be negative. Throws std::logic_error when gcd(n, p) != 1.
bignum modular_multiplicative_inverse(const bignum& n, const bignum& p);
} // namespace Rux::crypto
