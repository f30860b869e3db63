// Exact numbers a + b√2 + c√3 + d√6 with integers of any size: the coordinates of drawings
// whose headings are multiples of 15°, and everything computed from them.
#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include <string>

#include "QuadraticField.h"

namespace kvirta {

using BigInt = boost::multiprecision::cpp_int;

/// An element of Z[√2, √3].
struct FieldNumber {
    BigInt A; ///< rational part
    BigInt B; ///< of √2
    BigInt C; ///< of √3
    BigInt D; ///< of √6

    FieldNumber() = default;
    FieldNumber(BigInt a) : A(std::move(a)) {} // NOLINT: integers convert implicitly
    FieldNumber(BigInt a, BigInt b, BigInt c, BigInt d)
        : A(std::move(a)), B(std::move(b)), C(std::move(c)), D(std::move(d)) {}
    static FieldNumber From(const Quadratic& q);

    bool IsRational() const { return B.is_zero() && C.is_zero() && D.is_zero(); }
    bool IsZero() const { return A.is_zero() && IsRational(); }
    /// The exact sign: -1, 0 or 1.
    int Sign() const;
    /// The value, and a bound of its rounding error.
    long double Approx() const;
    long double Approx(long double& error) const;

    /// With √2 negated, √3 negated, or both: the conjugates, whose product with this number
    /// is a whole number (its norm).
    FieldNumber Conjugate2() const { return {A, -B, C, -D}; }
    FieldNumber Conjugate3() const { return {A, B, -C, -D}; }
    FieldNumber Conjugate6() const { return {A, -B, -C, D}; }

    friend FieldNumber operator+(const FieldNumber& x, const FieldNumber& y) {
        return {x.A + y.A, x.B + y.B, x.C + y.C, x.D + y.D};
    }
    friend FieldNumber operator-(const FieldNumber& x, const FieldNumber& y) {
        return {x.A - y.A, x.B - y.B, x.C - y.C, x.D - y.D};
    }
    friend FieldNumber operator-(const FieldNumber& x) { return {-x.A, -x.B, -x.C, -x.D}; }
    friend FieldNumber operator*(const FieldNumber& x, const FieldNumber& y);
    friend FieldNumber operator*(const BigInt& k, const FieldNumber& x) {
        return {k * x.A, k * x.B, k * x.C, k * x.D};
    }
    FieldNumber& operator+=(const FieldNumber& y) {
        A += y.A;
        B += y.B;
        C += y.C;
        D += y.D;
        return *this;
    }
};

/// A quotient N / M with N in Z[√2, √3] and M a positive whole number: an element of
/// Q(√2, √3), kept in lowest terms.
struct FieldFraction {
    FieldNumber N;
    BigInt M = 1;

    /// n / d for any d ≠ 0, with the denominator made whole by the conjugates.
    static FieldFraction Quotient(const FieldNumber& n, const FieldNumber& d);
    FieldFraction& operator+=(const FieldFraction& y);
    friend FieldFraction operator*(const FieldNumber& x, const FieldFraction& y);
    void Reduce();
    bool IsZero() const { return N.IsZero(); }
    int Sign() const { return N.Sign(); }
    /// The value correctly rounded to long double precision or better.
    long double Value() const;
    /// Written out as a sum of terms, each a reduced fraction of a square root in its
    /// simplest form, with the radicand of a common factor √r: "50√3", "20 + 10√2",
    /// "3/2 + √3/4", "2√5". UTF-8.
    std::string Text(const BigInt& radicand = 1) const;
};

/// The square-free part of n and the square taken out of it: n = s²·r with r as small as
/// the primes below a bound find it.
void SplitSquare(const BigInt& n, BigInt& square, BigInt& rest);

} // namespace kvirta
