// Exact numbers a + b√2 + c√3 + d√6 with integer a, b, c, d: the coordinates a turtle reaches
// with whole-number (or decimal, scaled) moves and turns by multiples of 15 degrees.
#pragma once

#include <cstdint>

namespace kvirta {

/// 128-bit integers, a compiler extension of GCC and Clang.
__extension__ typedef __int128 TInt128;
__extension__ typedef unsigned __int128 TUInt128;

/// An element of Z[√2, √3]. The caller keeps track of any common scale (a positive
/// denominator), which changes no sign.
struct Quadratic {
    TInt128 A = 0; ///< rational part
    TInt128 B = 0; ///< coefficient of √2
    TInt128 C = 0; ///< coefficient of √3
    TInt128 D = 0; ///< coefficient of √6

    static Quadratic Integer(TInt128 value) { return {value, 0, 0, 0}; }

    bool IsRational() const { return B == 0 && C == 0 && D == 0; }
    /// The value in long double (rounding error below 1e-18 of the terms' sum).
    long double Approx() const;
    /// The sum of the terms' magnitudes, a bound for the value and for its rounding.
    long double Magnitude() const;
    /// The exact sign: -1, 0 or 1.
    int Sign() const;

    friend Quadratic operator+(const Quadratic& x, const Quadratic& y) {
        return {x.A + y.A, x.B + y.B, x.C + y.C, x.D + y.D};
    }
    friend Quadratic operator-(const Quadratic& x, const Quadratic& y) {
        return {x.A - y.A, x.B - y.B, x.C - y.C, x.D - y.D};
    }
    friend Quadratic operator*(const Quadratic& x, const Quadratic& y) {
        // √2·√2 = 2, √3·√3 = 3, √6·√6 = 6, √2·√3 = √6, √2·√6 = 2√3, √3·√6 = 3√2
        return {x.A * y.A + 2 * x.B * y.B + 3 * x.C * y.C + 6 * x.D * y.D,
                x.A * y.B + x.B * y.A + 3 * (x.C * y.D + x.D * y.C),
                x.A * y.C + x.C * y.A + 2 * (x.B * y.D + x.D * y.B),
                x.A * y.D + x.D * y.A + x.B * y.C + x.C * y.B};
    }
    friend Quadratic operator*(TInt128 k, const Quadratic& x) {
        return {k * x.A, k * x.B, k * x.C, k * x.D};
    }
};

/// 4·sin(h) for a heading h in degrees that is a multiple of 15.
Quadratic Sin4(int degrees);
/// 4·cos(h), likewise.
Quadratic Cos4(int degrees);

} // namespace kvirta
