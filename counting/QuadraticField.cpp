// Exact signs and the trigonometric constants of the 24 headings that are multiples of 15°.
#include "QuadraticField.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <cmath>
#include <stdexcept>

namespace kvirta {
namespace {

using Big = boost::multiprecision::int512_t;

constexpr long double kSqrt2 = 1.41421356237309504880168872420969808L;
constexpr long double kSqrt3 = 1.73205080756887729352744634150587237L;
constexpr long double kSqrt6 = 2.44948974278317809819728407470589139L;

Big ToBig(TInt128 value) {
    const bool negative = value < 0;
    TUInt128 magnitude =
        negative ? static_cast<TUInt128>(-(value + 1)) + 1 : static_cast<TUInt128>(value);
    Big big = static_cast<std::uint64_t>(magnitude >> 64);
    big <<= 64;
    big += static_cast<std::uint64_t>(magnitude);
    return negative ? Big(-big) : big;
}

int SignOf(const Big& value) {
    return value.sign();
}

// The sign of a + b√2.
int SignSqrt2(const Big& a, const Big& b) {
    const int sa = SignOf(a);
    const int sb = SignOf(b);
    if (sa >= 0 && sb >= 0)
        return sa > 0 || sb > 0 ? 1 : 0;
    if (sa <= 0 && sb <= 0)
        return -1;
    // Opposite signs: |a| against |b|√2.
    return sa * SignOf(Big(a * a - 2 * b * b));
}

// 4·sin of 0, 15, ..., 90 degrees.
const Quadratic kSin4[7] = {
    {0, 0, 0, 0}, {0, -1, 0, 1}, {2, 0, 0, 0}, {0, 2, 0, 0},
    {0, 0, 2, 0}, {0, 1, 0, 1},  {4, 0, 0, 0},
};
int Normalized(int degrees) {
    if (degrees % 15 != 0)
        throw std::invalid_argument("heading is not a multiple of 15 degrees");
    return ((degrees % 360) + 360) % 360;
}

Quadratic Negated(const Quadratic& x) {
    return -1 * x;
}

} // namespace

long double Quadratic::Approx() const {
    return static_cast<long double>(A) + static_cast<long double>(B) * kSqrt2 +
           static_cast<long double>(C) * kSqrt3 + static_cast<long double>(D) * kSqrt6;
}

long double Quadratic::Magnitude() const {
    auto abs = [](TInt128 v) { return std::fabs(static_cast<long double>(v)); };
    return abs(A) + abs(B) * kSqrt2 + abs(C) * kSqrt3 + abs(D) * kSqrt6;
}

int Quadratic::Sign() const {
    if (IsRational())
        return A > 0 ? 1 : (A < 0 ? -1 : 0);
    // A value far from zero against the rounding of its terms has the sign of its
    // approximation; only values near zero need the exact test.
    const long double approx = Approx();
    if (std::fabs(approx) > Magnitude() * 1e-15L)
        return approx > 0 ? 1 : -1;
    // The value is p + q√3 with p = A + B√2 and q = C + D√2.
    const Big a = ToBig(A), b = ToBig(B), c = ToBig(C), d = ToBig(D);
    const int sp = SignSqrt2(a, b);
    const int sq = SignSqrt2(c, d);
    if (sq == 0)
        return sp;
    if (sp == 0 || sp == sq)
        return sq;
    // Opposite signs: compare p² with 3q², both in Z[√2]; they are never equal.
    const Big n0 = a * a + 2 * b * b - 3 * c * c - 6 * d * d;
    const Big n1 = 2 * a * b - 6 * c * d;
    return SignSqrt2(n0, n1) > 0 ? sp : sq;
}

Quadratic Sin4(int degrees) {
    const int h = Normalized(degrees);
    if (h <= 90)
        return kSin4[h / 15];
    if (h <= 180)
        return kSin4[(180 - h) / 15];
    return Negated(Sin4(h - 180));
}

Quadratic Cos4(int degrees) {
    return Sin4(Normalized(degrees) + 90);
}

} // namespace kvirta
