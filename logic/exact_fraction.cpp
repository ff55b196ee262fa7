// SPDX-License-Identifier: MIT
#include "exact_fraction.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <utility>

namespace logic {

namespace {

using Wide = ExactFraction::Wide;

constexpr Wide wide(std::uint64_t value)
{
    return Wide{0, value};
}

bool isZero(const Wide& a)
{
    return a.high == 0 && a.low == 0;
}

bool less(const Wide& a, const Wide& b)
{
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

// a − b, for a not below b.
Wide minus(const Wide& a, const Wide& b)
{
    const std::uint64_t borrow = a.low < b.low ? 1 : 0;
    return Wide{a.high - b.high - borrow, a.low - b.low};
}

// a + 1, for a below 2^128 − 1: a quotient with a rest, whose divisor was 2 or more.
Wide plusOne(const Wide& a)
{
    return a.low == UINT64_MAX ? Wide{a.high + 1, 0} : Wide{a.high, a.low + 1};
}

// Shifts by any number of places from 0 on: from 128 on, nothing is left.
Wide shiftedLeft(const Wide& a, int places)
{
    if (places >= 128)
        return Wide{};
    if (places == 0)
        return a;
    if (places >= 64)
        return Wide{a.low << (places - 64), 0};
    return Wide{(a.high << places) | (a.low >> (64 - places)), a.low << places};
}

Wide shiftedRight(const Wide& a, int places)
{
    if (places >= 128)
        return Wide{};
    if (places == 0)
        return a;
    if (places >= 64)
        return Wide{0, a.high >> (places - 64)};
    return Wide{a.high >> places, (a.low >> places) | (a.high << (64 - places))};
}

int leadingZeros(const Wide& a)
{
    return a.high != 0 ? std::countl_zero(a.high) : 64 + std::countl_zero(a.low);
}

// 128 for 0.
int trailingZeros(const Wide& a)
{
    return a.low != 0 ? std::countr_zero(a.low) : 64 + std::countr_zero(a.high);
}

// The full product of two words, from their 32-bit halves.
Wide product(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t half = 0xffffffffU;
    const std::uint64_t a0 = a & half;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & half;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0;
    const std::uint64_t p01 = a0 * b1;
    const std::uint64_t p10 = a1 * b0;
    const std::uint64_t p11 = a1 * b1;
    // Below 3 · 2^32: no carry is lost.
    const std::uint64_t middle = (p00 >> 32) + (p01 & half) + (p10 & half);
    return Wide{p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & half)};
}

// Nothing where the product needs more than 128 bits.
std::optional<Wide> product(Wide a, Wide b)
{
    if (a.high != 0 && b.high != 0)
        return std::nullopt;
    if (a.high != 0)
        std::swap(a, b);
    // a < 2^64 now: a · b = a · b.low + (a · b.high) · 2^64.
    const Wide low = product(a.low, b.low);
    const Wide cross = product(a.low, b.high);
    const std::uint64_t high = low.high + cross.low;
    if (cross.high != 0 || high < low.high)
        return std::nullopt;
    return Wide{high, low.low};
}

struct Division
{
    Wide quotient;
    Wide remainder;
};

// Long division, one bit at a time; the divisor above 0.
Division divided(const Wide& dividend, const Wide& divisor)
{
    Division result{Wide{}, dividend};
    if (less(dividend, divisor))
        return result;
    for (int place = leadingZeros(divisor) - leadingZeros(dividend); place >= 0; --place) {
        const Wide step = shiftedLeft(divisor, place);
        if (!less(result.remainder, step)) {
            result.remainder = minus(result.remainder, step);
            const Wide bit = shiftedLeft(wide(1), place);
            result.quotient = Wide{result.quotient.high | bit.high, result.quotient.low | bit.low};
        }
    }
    return result;
}

// The greatest common divisor by halving and subtracting (Stein's), which needs no division.
Wide gcd(Wide a, Wide b)
{
    if (isZero(a))
        return b;
    if (isZero(b))
        return a;
    const int az = trailingZeros(a);
    const int bz = trailingZeros(b);
    const int shared = az < bz ? az : bz;
    a = shiftedRight(a, az);
    b = shiftedRight(b, bz);
    // Both odd from here on.
    while (!(a == b)) {
        if (less(a, b))
            std::swap(a, b);
        a = minus(a, b);
        a = shiftedRight(a, trailingZeros(a));
    }
    return shiftedLeft(a, shared);
}

std::optional<std::int64_t> signedWhole(bool negative, const Wide& size)
{
    // Up to 2^63 − 1 either way, so that the size is a value of its own on both sides.
    if (size.high != 0 || size.low > std::uint64_t{INT64_MAX})
        return std::nullopt;
    const auto whole = static_cast<std::int64_t>(size.low);
    return negative ? -whole : whole;
}

// 10^power, nothing from 10^39 on.
std::optional<Wide> powerOfTen(int power)
{
    Wide result = wide(1);
    for (int i = 0; i < power; ++i) {
        const std::optional<Wide> next = product(result, wide(10));
        if (!next)
            return std::nullopt;
        result = *next;
    }
    return result;
}

} // namespace

ExactFraction::ExactFraction(std::int64_t whole)
    : m_negative(whole < 0),
      // The size computed unsigned, where −2^63 has one.
      m_num(wide(whole < 0 ? 0 - static_cast<std::uint64_t>(whole)
                           : static_cast<std::uint64_t>(whole)))
{}

ExactFraction::ExactFraction(bool negative, Wide num, Wide den)
    : m_negative(negative && !isZero(num)), m_num(num), m_den(den)
{}

Exact ExactFraction::reduced(bool negative, Wide num, Wide den)
{
    if (isZero(den))
        return std::nullopt;
    const Wide common = gcd(num, den);
    if (common == wide(1))
        return ExactFraction(negative, num, den);
    return ExactFraction(negative, divided(num, common).quotient, divided(den, common).quotient);
}

std::optional<std::int64_t> ExactFraction::rounded() const
{
    const Division d = divided(m_num, m_den);
    // Halves and above go up in size: twice the rest reaches the denominator.
    const bool up = !less(d.remainder, minus(m_den, d.remainder));
    return signedWhole(m_negative, up ? plusOne(d.quotient) : d.quotient);
}

std::optional<std::int64_t> ExactFraction::floored() const
{
    const Division d = divided(m_num, m_den);
    // Below 0, any rest takes it one further from zero.
    const bool further = m_negative && !isZero(d.remainder);
    return signedWhole(m_negative, further ? plusOne(d.quotient) : d.quotient);
}

Exact exactly(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // "-d.dddddddddddddddde-ddd": 24 characters at most for any finite double.
    std::array<char, 32> text{};
    const auto [end, failed] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific);
    if (failed != std::errc())
        return std::nullopt;
    const char* c = text.data();
    const bool negative = *c == '-';
    if (negative)
        ++c;
    std::uint64_t digits = 0; // 17 digits at most
    int places = 0;
    for (bool afterPoint = false; c != end && *c != 'e'; ++c) {
        if (*c == '.') {
            afterPoint = true;
            continue;
        }
        digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
        places += afterPoint ? 1 : 0;
    }
    if (c == end)
        return std::nullopt;
    ++c;
    const bool negativeExponent = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;
    int exponent = 0;
    if (std::from_chars(c, end, exponent).ec != std::errc())
        return std::nullopt;
    const int power = (negativeExponent ? -exponent : exponent) - places;
    const std::optional<Wide> scale = powerOfTen(std::abs(power));
    if (!scale)
        return std::nullopt;
    if (power < 0)
        return ExactFraction::reduced(negative, wide(digits), *scale);
    const std::optional<Wide> whole = product(wide(digits), *scale);
    if (!whole)
        return std::nullopt;
    return ExactFraction(negative, *whole, wide(1));
}

Exact times(const Exact& a, const Exact& b)
{
    if (!a || !b)
        return std::nullopt;
    // Each side is in lowest terms: what one numerator shares with the other denominator is
    // all that can cancel, and cancelling it first keeps the products as small as they can be.
    const Wide aWithB = gcd(a->m_num, b->m_den);
    const Wide bWithA = gcd(b->m_num, a->m_den);
    const auto part = [](const Wide& value, const Wide& common) {
        return divided(value, common).quotient;
    };
    const std::optional<Wide> num = product(part(a->m_num, aWithB), part(b->m_num, bWithA));
    const std::optional<Wide> den = product(part(a->m_den, bWithA), part(b->m_den, aWithB));
    if (!num || !den)
        return std::nullopt;
    if (isZero(*num))
        return ExactFraction();
    return ExactFraction(a->m_negative != b->m_negative, *num, *den);
}

Exact over(const Exact& a, const Exact& b)
{
    if (!b || isZero(b->m_num))
        return std::nullopt;
    return times(a, ExactFraction(b->m_negative, b->m_den, b->m_num));
}

} // namespace logic
