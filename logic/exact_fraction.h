// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace logic {

class ExactFraction;
// A fraction, or nothing where one could not be held exactly: what the operations below take
// and give, so that a chain of them is either exact or nothing, never rounded on the way.
using Exact = std::optional<ExactFraction>;

// A rational number held exactly: a sign, and a numerator and a denominator (above 0) of up
// to 128 bits each, in lowest terms. An operation whose result needs more bits gives nothing.
//
// The 128-bit arithmetic is written out on pairs of 64-bit words, the same standard C++ for
// every compiler: GCC's and Clang's __int128 and their overflow built-ins are extensions that
// MSVC lacks, and no other file of the program needs more than 64 bits.
class ExactFraction
{
public:
    // 128 bits as two words.
    struct Wide
    {
        std::uint64_t high = 0;
        std::uint64_t low = 0;

        friend bool operator==(const Wide&, const Wide&) = default;
    };

    // A whole number.
    explicit ExactFraction(std::int64_t whole = 0);

    bool isNegative() const { return m_negative; }
    // The numerator's size and the denominator, as they stand in lowest terms.
    const Wide& numerator() const { return m_num; }
    const Wide& denominator() const { return m_den; }

    // The whole number it rounds to (halves away from zero), and the largest whole number not
    // above it; nothing where that does not fit 64 bits.
    std::optional<std::int64_t> rounded() const;
    std::optional<std::int64_t> floored() const;

    friend Exact exactly(double value);
    friend Exact times(const Exact& a, const Exact& b);
    friend Exact over(const Exact& a, const Exact& b);

private:
    ExactFraction(bool negative, Wide num, Wide den);
    static Exact reduced(bool negative, Wide num, Wide den);

    bool m_negative = false; // never for 0
    Wide m_num;
    Wide m_den{0, 1};
};

// The decimal number a double was read from, as an exact fraction. The shortest decimal that
// reads back as the same double is the one typed whenever that had up to 15 significant
// digits: 0.3 is 3/10 here, not the binary fraction just below it that the double holds.
// Nothing for infinities and NaN, and for numbers too large or too fine for 128 bits.
Exact exactly(double value);

// The product and the quotient; nothing when either side is nothing, on division by zero,
// or when the result in lowest terms needs more than 128 bits.
Exact times(const Exact& a, const Exact& b);
Exact over(const Exact& a, const Exact& b);

} // namespace logic
