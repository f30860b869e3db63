// Arithmetic, exact signs and the written form of numbers of Q(√2, √3).
#include "FieldNumber.h"

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace kvirta {
namespace {

using Float = boost::multiprecision::cpp_bin_float_50;

// Root constants to long double precision for Approx; Value uses 50-digit roots of its own
// instead.
constexpr long double kSqrt2 = 1.41421356237309504880168872420969808L;
constexpr long double kSqrt3 = 1.73205080756887729352744634150587237L;
constexpr long double kSqrt6 = 2.44948974278317809819728407470589139L;

// The sign of a + b√2.
int SignSqrt2(const BigInt& a, const BigInt& b) {
    // The sign of a + b√2 is plain when a and b do not have opposite signs; both zero gives 0, and
    // any nonpositive pair that is not both zero gives -1.
    const int sa = a.sign();
    const int sb = b.sign();
    if (sa >= 0 && sb >= 0)
        return sa > 0 || sb > 0 ? 1 : 0;
    if (sa <= 0 && sb <= 0)
        return -1;
    // Opposite signs: |a| against |b|√2.
    const BigInt difference = a * a - 2 * b * b;
    // a² − 2b² is positive exactly when |a| outweighs |b|√2, and it is never 0 here because √2 is
    // irrational; e.g. a = 3, b = −2: 9 − 8 = 1, so the sign is that of a, +1 (3 − 2.83 > 0).
    return sa * difference.sign();
}

long double ToLongDouble(const BigInt& value) {
    return value.convert_to<long double>();
}

} // namespace

// Converts each 128-bit part through its magnitude; for negatives, −(value + 1) + 1 avoids
// negating the most negative TInt128, which would overflow.
FieldNumber FieldNumber::From(const Quadratic& q) {
    auto big = [](TInt128 value) {
        const bool negative = value < 0;
        const TUInt128 magnitude =
            negative ? static_cast<TUInt128>(-(value + 1)) + 1 : static_cast<TUInt128>(value);
        // High 64 bits shifted up, then the low 64 bits added.
        BigInt result = static_cast<std::uint64_t>(magnitude >> 64);
        result <<= 64;
        result += static_cast<std::uint64_t>(magnitude);
        return negative ? BigInt(-result) : result;
    };
    return {big(q.A), big(q.B), big(q.C), big(q.D)};
}

FieldNumber operator*(const FieldNumber& x, const FieldNumber& y) {
    // A rational factor only scales every part, which skips the sixteen products below.
    if (x.IsRational())
        return x.A * y;
    if (y.IsRational())
        return y.A * x;
    // √2·√2 = 2, √3·√3 = 3, √6·√6 = 6, √2·√3 = √6, √2·√6 = 2√3, √3·√6 = 3√2
    return {x.A * y.A + 2 * x.B * y.B + 3 * x.C * y.C + 6 * x.D * y.D,
            x.A * y.B + x.B * y.A + 3 * (x.C * y.D + x.D * y.C),
            x.A * y.C + x.C * y.A + 2 * (x.B * y.D + x.D * y.B),
            x.A * y.D + x.D * y.A + x.B * y.C + x.C * y.B};
}

int FieldNumber::Sign() const {
    if (IsRational())
        return A.sign();
    // (A + B√2) + √3·(C + D√2)
    const int first = SignSqrt2(A, B);
    const int second = SignSqrt2(C, D);
    if (second == 0)
        return first;
    if (first == 0 || first == second)
        return first == 0 ? second : first;
    // Opposite signs: compare the squares, (A + B√2)² against 3·(C + D√2)².
    const BigInt rational = A * A + 2 * B * B - 3 * C * C - 6 * D * D;
    const BigInt root2 = 2 * A * B - 6 * C * D;
    // With opposite signs, the half with the larger square wins: for 2 − √3, first = +1, second =
    // −1, rational = 4 − 3 = 1, root2 = 0, so the sign is +1.
    return first * SignSqrt2(rational, root2);
}

long double FieldNumber::Approx() const {
    // The error bound is computed and dropped.
    long double error = 0;
    return Approx(error);
}

long double FieldNumber::Approx(long double& error) const {
    const long double a = ToLongDouble(A);
    if (IsRational()) {
        // One conversion rounds a rational value; the irrational case below allows a looser factor
        // for its products and sums.
        error = std::fabs(a) * 0x1p-62L;
        return a;
    }
    const long double b = ToLongDouble(B) * kSqrt2;
    const long double c = ToLongDouble(C) * kSqrt3;
    const long double d = ToLongDouble(D) * kSqrt6;
    error = (std::fabs(a) + std::fabs(b) + std::fabs(c) + std::fabs(d)) * 0x1p-60L;
    return a + b + c + d;
}

// Multiplying by the three conjugates turns d into its norm; e.g. 1/(1 + √2): the conjugates
// multiply to −1 + √2, the norm is 1, so N = −1 + √2, M = 1.
FieldFraction FieldFraction::Quotient(const FieldNumber& n, const FieldNumber& d) {
    FieldFraction result;
    if (d.IsRational()) {
        result.N = n;
        result.M = d.A;
    } else {
        const FieldNumber conjugates = d.Conjugate2() * d.Conjugate3() * d.Conjugate6();
        result.N = n * conjugates;
        result.M = (d * conjugates).A; // the norm: its other parts vanish
    }
    // The sign is moved into N so that M stays positive.
    if (result.M.sign() < 0) {
        result.N = -result.N;
        result.M = -result.M;
    }
    result.Reduce();
    return result;
}

void FieldFraction::Reduce() {
    // Zero is kept as 0/1, so equal values have equal forms.
    if (N.IsZero()) {
        M = 1;
        return;
    }
    // gcd(M, 0) is M, so zero parts leave g as it is; the folding stops once g reaches 1. E.g. (4
    // + 6√2)/8: g = 4, then 2, giving (2 + 3√2)/4.
    BigInt g = gcd(M, abs(N.A));
    for (const BigInt* part : {&N.B, &N.C, &N.D})
        if (g != 1)
            g = gcd(g, abs(*part));
    if (g > 1) {
        N.A /= g;
        N.B /= g;
        N.C /= g;
        N.D /= g;
        M /= g;
    }
}

FieldFraction& FieldFraction::operator+=(const FieldFraction& y) {
    if (M == y.M) {
        N += y.N;
    } else {
        // Cross-multiplying can leave a common factor; Reduce takes it out.
        N = y.M * N + M * y.N;
        M *= y.M;
    }
    Reduce();
    return *this;
}

FieldFraction operator*(const FieldNumber& x, const FieldFraction& y) {
    FieldFraction result{x * y.N, y.M};
    result.Reduce();
    return result;
}

long double FieldFraction::Value() const {
    static const Float root2 = sqrt(Float(2));
    static const Float root3 = sqrt(Float(3));
    static const Float root6 = sqrt(Float(6));
    // All terms are summed in 50-digit floating point and divided once, so only the last
    // conversion rounds at long double precision.
    const Float value =
        (Float(N.A) + Float(N.B) * root2 + Float(N.C) * root3 + Float(N.D) * root6) / Float(M);
    return value.convert_to<long double>();
}

void SplitSquare(const BigInt& n, BigInt& square, BigInt& rest) {
    square = 1;
    rest = n;
    // Divides out p² for each p below 2000 while p² ≤ rest; e.g. 72: p = 2 gives rest 18, square
    // 2; p = 3 gives rest 2, square 6; so 72 = 6²·2.
    for (unsigned p = 2; p < 2000; ++p) {
        const BigInt pp = BigInt(p) * p;
        if (pp > rest)
            break;
        while (rest % pp == 0) {
            rest /= pp;
            square *= p;
        }
    }
    // What is left may still be the square of a prime of 2000 or more, such as 2003², and is taken
    // out whole.
    const BigInt root = sqrt(rest);
    if (root * root == rest) {
        square *= root;
        rest = 1;
    }
}

std::string FieldFraction::Text(const BigInt& radicand) const {
    struct Term {
        BigInt P; // numerator, with the sign
        BigInt Q; // positive denominator
    };
    // The map orders terms by r, rational first; the stable partition keeps that order within
    // positive and within negative terms.
    std::map<BigInt, Term> terms; // by the radicand left under the root
    const BigInt* parts[4] = {&N.A, &N.B, &N.C, &N.D};
    const int roots[4] = {1, 2, 3, 6};
    for (int i = 0; i < 4; ++i) {
        if (parts[i]->is_zero())
            continue;
        BigInt square;
        BigInt rest;
        // Each part becomes P·s√r/M from √(radicand·root) = s√r; with radicand 6, the √2 part
        // gives √12 = 2√3 and the √6 part gives √36 = 6, so parts can meet under one root.
        SplitSquare(radicand * roots[i], square, rest);
        Term term{*parts[i] * square, M};
        const BigInt g = gcd(abs(term.P), term.Q);
        term.P /= g;
        term.Q /= g;
        auto [it, fresh] = terms.emplace(rest, term);
        if (!fresh) { // two parts under one root: add them
            Term& sum = it->second;
            sum.P = sum.P * term.Q + term.P * sum.Q;
            sum.Q *= term.Q;
            const BigInt h = gcd(abs(sum.P), sum.Q);
            if (h > 1) {
                sum.P /= h;
                sum.Q /= h;
            }
        }
    }
    // Positive terms first: "2400√2 - 3200" rather than "-3200 + 2400√2".
    std::vector<std::pair<BigInt, Term>> ordered(terms.begin(), terms.end());
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const auto& entry) { return entry.second.P.sign() > 0; });
    std::string text;
    for (const auto& [root, term] : ordered) {
        // A merged sum can cancel to 0, and it is left out.
        if (term.P.is_zero())
            continue;
        const bool negative = term.P.sign() < 0;
        const BigInt p = abs(term.P);
        if (text.empty())
            text = negative ? "-" : "";
        else
            text += negative ? " - " : " + ";
        std::string piece;
        if (root == 1)
            piece = p.str();
        else
            piece = (p == 1 ? std::string() : p.str()) + "√" + root.str();
        if (term.Q != 1)
            piece += "/" + term.Q.str();
        text += piece;
    }
    // If every term is zero, the text is "0".
    return text.empty() ? "0" : text;
}

} // namespace kvirta
