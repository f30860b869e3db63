#!/usr/bin/env python3
"""Independent model of the exam counts (lattice points, area, perimeter).

Method: vertical slab decomposition of the drawn segments (no face walk).
Coordinates are exact: Q(sqrt2, sqrt3) for headings that are multiples of 15
degrees, a small algebraic number field (sympy) for other headings whose
sine/cosine field has degree <= 8, and 50-digit floats otherwise (marked
"approximate").

Usage: exam_oracle.py FILE [--json OUT]
  FILE holds one program per line, "name: program" (lines starting with # skipped).
"""
import sys, json, re, math, functools
from fractions import Fraction
import sympy as sp
import mpmath

# ---------------------------------------------------------------- numbers

def _isqrt_bounds(n, k):
    """lower/upper rational bounds of sqrt(n) with k decimal digits."""
    s = math.isqrt(n * 10 ** (2 * k))
    return Fraction(s, 10 ** k), Fraction(s + 1, 10 ** k)


class QF:
    """a + b*sqrt2 + c*sqrt3 + d*sqrt6 with rational a, b, c, d."""
    __slots__ = ('a', 'b', 'c', 'd')
    R2, R3, R6 = math.sqrt(2), math.sqrt(3), math.sqrt(6)

    def __init__(self, a=0, b=0, c=0, d=0):
        self.a, self.b, self.c, self.d = Fraction(a), Fraction(b), Fraction(c), Fraction(d)

    @staticmethod
    def lift(x):
        return x if isinstance(x, QF) else QF(x)

    def __add__(s, o):
        o = QF.lift(o); return QF(s.a + o.a, s.b + o.b, s.c + o.c, s.d + o.d)
    __radd__ = __add__

    def __sub__(s, o):
        o = QF.lift(o); return QF(s.a - o.a, s.b - o.b, s.c - o.c, s.d - o.d)

    def __rsub__(s, o):
        return QF.lift(o) - s

    def __neg__(s):
        return QF(-s.a, -s.b, -s.c, -s.d)

    def __mul__(s, o):
        if not isinstance(o, QF):
            o = Fraction(o); return QF(s.a * o, s.b * o, s.c * o, s.d * o)
        a1, b1, c1, d1 = s.a, s.b, s.c, s.d
        a2, b2, c2, d2 = o.a, o.b, o.c, o.d
        return QF(a1 * a2 + 2 * b1 * b2 + 3 * c1 * c2 + 6 * d1 * d2,
                  a1 * b2 + b1 * a2 + 3 * (c1 * d2 + d1 * c2),
                  a1 * c2 + c1 * a2 + 2 * (b1 * d2 + d1 * b2),
                  a1 * d2 + d1 * a2 + b1 * c2 + c1 * b2)
    __rmul__ = __mul__

    def inv(s):
        a, b, c, d = s.a, s.b, s.c, s.d
        x1 = QF(a, b, -c, -d)                       # conjugate over sqrt3
        p = a * a + 2 * b * b - 3 * c * c - 6 * d * d
        q = 2 * a * b - 6 * c * d                   # s*x1 = p + q*sqrt2
        n = p * p - 2 * q * q
        if n == 0:
            raise ZeroDivisionError
        return x1 * QF(p, -q) * Fraction(1, 1) * (1 / n)

    def __truediv__(s, o):
        if not isinstance(o, QF):
            return s * (1 / Fraction(o))
        return s * o.inv()

    def __rtruediv__(s, o):
        return QF.lift(o) * s.inv()

    def is_zero(s):
        return s.a == 0 and s.b == 0 and s.c == 0 and s.d == 0

    def to_float(s):
        return float(s.a) + float(s.b) * QF.R2 + float(s.c) * QF.R3 + float(s.d) * QF.R6

    def sign(s):
        if s.is_zero():
            return 0
        if s.b == 0 and s.c == 0 and s.d == 0:
            return 1 if s.a > 0 else -1
        f = s.to_float()
        scale = abs(float(s.a)) + abs(float(s.b)) * 1.5 + abs(float(s.c)) * 1.8 + abs(float(s.d)) * 2.5
        if abs(f) > 1e-9 * scale:
            return 1 if f > 0 else -1
        k = 30
        while True:                                # rigorous interval evaluation
            lo, hi = s.a, s.a
            for coef, n in ((s.b, 2), (s.c, 3), (s.d, 6)):
                l, h = _isqrt_bounds(n, k)
                if coef >= 0:
                    lo += coef * l; hi += coef * h
                else:
                    lo += coef * h; hi += coef * l
            if lo > 0:
                return 1
            if hi < 0:
                return -1
            k *= 2

    def to_sympy(s):
        r = lambda f: sp.Rational(f.numerator, f.denominator)
        return r(s.a) + r(s.b) * sp.sqrt(2) + r(s.c) * sp.sqrt(3) + r(s.d) * sp.sqrt(6)

    def key(s):
        return (s.a, s.b, s.c, s.d)

    def is_rational(s):
        return s.b == 0 and s.c == 0 and s.d == 0


class AF:
    """Element of a number field Q(alpha) given by sympy (ANP)."""
    __slots__ = ('v',)
    K = None
    alpha_f = None

    def __init__(self, v):
        self.v = v

    @staticmethod
    def lift(x):
        if isinstance(x, AF):
            return x
        x = Fraction(x)
        return AF(AF.K.from_sympy(sp.Rational(x.numerator, x.denominator)))

    def __add__(s, o): return AF(s.v + AF.lift(o).v)
    __radd__ = __add__
    def __sub__(s, o): return AF(s.v - AF.lift(o).v)
    def __rsub__(s, o): return AF(AF.lift(o).v - s.v)
    def __neg__(s): return AF(-s.v)
    def __mul__(s, o): return AF(s.v * AF.lift(o).v)
    __rmul__ = __mul__
    def __truediv__(s, o): return AF(s.v / AF.lift(o).v)
    def __rtruediv__(s, o): return AF(AF.lift(o).v / s.v)
    def is_zero(s): return s.v.is_zero

    def to_float(s):
        r = 0.0
        for c in s.v.to_list():
            r = r * AF.alpha_f + float(c)
        return r

    def sign(s):
        if s.v.is_zero:
            return 0
        f = s.to_float()
        scale = sum(abs(float(c)) for c in s.v.to_list()) * max(1.0, abs(AF.alpha_f)) ** len(s.v.to_list())
        if abs(f) > 1e-9 * scale:
            return 1 if f > 0 else -1
        e = AF.K.to_sympy(s.v)
        n = 60
        while True:                                # nonzero, so this ends
            val = sp.N(e, n)
            if abs(val) > sp.Float(10) ** (-(n - 10)):
                return 1 if val > 0 else -1
            n *= 2

    def to_sympy(s): return AF.K.to_sympy(s.v)
    def key(s): return tuple(s.v.to_list())
    def is_rational(s): return len(s.v.to_list()) <= 1


class MF:
    """50-digit float (approximate mode)."""
    __slots__ = ('v',)
    TOL = mpmath.mpf('1e-30')

    def __init__(self, v):
        self.v = v if isinstance(v, mpmath.mpf) else mpmath.mpf(Fraction(v).numerator) / Fraction(v).denominator

    @staticmethod
    def lift(x): return x if isinstance(x, MF) else MF(x)
    def __add__(s, o): return MF(s.v + MF.lift(o).v)
    __radd__ = __add__
    def __sub__(s, o): return MF(s.v - MF.lift(o).v)
    def __rsub__(s, o): return MF(MF.lift(o).v - s.v)
    def __neg__(s): return MF(-s.v)
    def __mul__(s, o): return MF(s.v * MF.lift(o).v)
    __rmul__ = __mul__
    def __truediv__(s, o): return MF(s.v / MF.lift(o).v)
    def __rtruediv__(s, o): return MF(MF.lift(o).v / s.v)
    def is_zero(s): return abs(s.v) < MF.TOL
    def sign(s): return 0 if abs(s.v) < MF.TOL else (1 if s.v > 0 else -1)
    def to_float(s): return float(s.v)
    def to_sympy(s): return sp.Float(s.v, 50)
    def key(s): return (mpmath.nstr(s.v, 25),)
    def is_rational(s): return False


def cmp(a, b):
    return (a - b).sign()


def floor_exact(v):
    f = math.floor(v.to_float())
    while (v - f).sign() < 0:
        f -= 1
    while (v - (f + 1)).sign() >= 0:
        f += 1
    return f


def ceil_exact(v):
    return -floor_exact(-v)

# ---------------------------------------------------------------- parsing

class ProgramError(Exception):
    pass


def parse_number(tok):
    if not re.fullmatch(r'-?\d+(?:[.,]\d+)?', tok):
        raise ProgramError('число ожидается, найдено %r' % tok)
    return Fraction(tok.replace(',', '.'))


def tokenize(text):
    t = text.lower().replace('ё', 'е').replace('−', '-').replace('–', '-')
    toks = []
    i = 0
    while i < len(t):
        ch = t[i]
        if ch.isspace():
            i += 1
        elif ch in '[]':
            toks.append(ch); i += 1
        elif ch == '(':
            j = t.index(')', i)
            inner = t[i + 1:j]
            commas = [m.start() for m in re.finditer(',', inner)]
            if len(commas) == 1:
                cut = commas[0]
            elif len(commas) == 3:
                cut = commas[1]
            else:
                spaced = [c for c in commas if c + 1 < len(inner) and inner[c + 1] == ' ']
                if len(spaced) != 1:
                    raise ProgramError('неоднозначный вектор (%s)' % inner)
                cut = spaced[0]
            a, b = inner[:cut].strip().replace(' ', ''), inner[cut + 1:].strip().replace(' ', '')
            toks.append(('vec', parse_number(a), parse_number(b)))
            i = j + 1
        else:
            m = re.match(r'-?\d+(?:[.,]\d+)?|[a-zа-я]+', t[i:])
            if not m:
                raise ProgramError('недопустимый символ %r' % ch)
            toks.append(m.group(0)); i += m.end()
    return toks


def parse(toks, pos=0, closer=None):
    cmds = []
    while pos < len(toks):
        w = toks[pos]
        if closer is not None and w in closer:
            return cmds, pos + 1
        pos += 1
        if w in ('вперед', 'назад'):
            n = parse_number(toks[pos]); pos += 1
            cmds.append(('move', n if w == 'вперед' else -n))
        elif w in ('направо', 'налево'):
            a = parse_number(toks[pos]); pos += 1
            if a.denominator != 1:
                raise ProgramError('угол должен быть целым')
            cmds.append(('turn', int(a) if w == 'направо' else -int(a)))
        elif w in ('повтори', 'нц'):
            k = parse_number(toks[pos]); pos += 1
            if pos < len(toks) and toks[pos] == 'раз':
                pos += 1
            if toks[pos] == '[':
                body, pos = parse(toks, pos + 1, (']',))
            else:
                body, pos = parse(toks, pos, ('конец', 'кц'))
            cmds.append(('rep', int(k), body))
        elif w in ('поднять', 'опустить'):
            if toks[pos] not in ('хвост', 'перо'):
                raise ProgramError('ожидается «хвост»')
            pos += 1
            cmds.append(('pen', w == 'опустить'))
        elif w == 'сместиться':
            if toks[pos] == 'на':
                pos += 1
                if toks[pos] == 'вектор':
                    pos += 1
                v = toks[pos]; pos += 1
                cmds.append(('by', v[1], v[2]))
            elif toks[pos] == 'в' and toks[pos + 1] == 'точку':
                v = toks[pos + 2]; pos += 3
                cmds.append(('to', v[1], v[2]))
            else:
                raise ProgramError('ожидается «на» или «в точку»')
        else:
            raise ProgramError('неизвестная команда %r' % (w,))
    if closer is not None:
        raise ProgramError('нет закрывающей скобки')
    return cmds, pos

# ---------------------------------------------------------------- running

def headings_used(cmds):
    hs = set()
    h = [0]

    def run(cs):
        for c in cs:
            if c[0] == 'move' and c[1] != 0:
                hs.add(h[0] % 360)
            elif c[0] == 'turn':
                h[0] = (h[0] + c[1]) % 360
            elif c[0] == 'rep':
                for _ in range(c[1]):
                    run(c[2])
    run(cmds)
    return hs


def totient(n):
    r, m, p = n, n, 2
    while p * p <= m:
        if m % p == 0:
            while m % p == 0:
                m //= p
            r -= r // p
        p += 1
    if m > 1:
        r -= r // m
    return r


def choose_field(hs):
    """Return (Num class, unit(h) -> (dx, dy), mode)."""
    g = 360
    for h in hs:
        g = math.gcd(g, h)
    if g % 15 == 0:
        c15 = QF(0, Fraction(1, 4), 0, Fraction(1, 4))     # cos 15 = (sqrt6+sqrt2)/4
        s15 = QF(0, Fraction(-1, 4), 0, Fraction(1, 4))    # sin 15 = (sqrt6-sqrt2)/4
        base = (c15, s15)
        step, Num, mode = 15, QF, 'exact'
    else:
        n = 360 // g
        deg = totient(n * 4 // math.gcd(n, 4)) // 2
        if deg <= 8:
            c, s = sp.cos(sp.pi * g / 180), sp.sin(sp.pi * g / 180)
            K = sp.QQ.algebraic_field(c, s)
            AF.K = K
            AF.alpha_f = float(sp.N(K.ext, 30))
            base = (AF(K.from_sympy(c)), AF(K.from_sympy(s)))
            step, Num, mode = g, AF, 'exact'
        else:
            mpmath.mp.dps = 50
            Num, mode = MF, 'approximate'
            def unit(h):
                r = mpmath.pi * h / 180
                return MF(mpmath.sin(r)), MF(mpmath.cos(r))
            return Num, unit, mode
    # cos/sin of multiples of the base angle by exact rotation
    table = {}
    c, s = Num.lift(1), Num.lift(0)
    for m in range(360 // step):
        h = m * step
        table[h] = (s, c)                               # compass heading: dx = sin, dy = cos
        c, s = c * base[0] - s * base[1], s * base[0] + c * base[1]
    # cross-check the table against sympy's own cos/sin
    for h in hs:
        dx, dy = table[h]
        ex, ey = sp.sin(sp.pi * h / 180), sp.cos(sp.pi * h / 180)
        if abs(sp.N(dx.to_sympy() - ex, 60)) > 1e-50 or abs(sp.N(dy.to_sympy() - ey, 60)) > 1e-50:
            raise AssertionError('trig table mismatch at %d' % h)
    return Num, (lambda h: table[h % 360]), mode


def run_program(cmds):
    hs = headings_used(cmds)
    Num, unit, mode = choose_field(hs)
    st = {'x': Num.lift(0), 'y': Num.lift(0), 'h': 0, 'pen': True}
    figures = [[]]

    def draw(nx, ny, length_sym):
        if st['pen'] and not ((nx - st['x']).is_zero() and (ny - st['y']).is_zero()):
            figures[-1].append(((st['x'], st['y']), (nx, ny), length_sym))
        st['x'], st['y'] = nx, ny

    def run(cs):
        for c in cs:
            k = c[0]
            if k == 'move':
                dx, dy = unit(st['h'])
                n = c[1]
                draw(st['x'] + dx * n, st['y'] + dy * n, sp.Rational(abs(n.numerator), n.denominator))
            elif k == 'turn':
                st['h'] = (st['h'] + c[1]) % 360
            elif k == 'rep':
                for _ in range(c[1]):
                    run(c[2])
            elif k == 'pen':
                if c[1] and not st['pen']:
                    figures.append([])
                st['pen'] = c[1]
            elif k in ('by', 'to'):
                if k == 'by':
                    nx, ny = st['x'] + c[1], st['y'] + c[2]
                else:
                    nx, ny = Num.lift(c[1]), Num.lift(c[2])
                ddx, ddy = nx - st['x'], ny - st['y']
                L = sp.sqrt(sp.nsimplify((ddx * ddx + ddy * ddy).to_sympy()))
                draw(nx, ny, L)
    run(cmds)
    figures = [f for f in figures if f]
    return figures, (st['x'], st['y']), mode, Num

# ---------------------------------------------------------------- slabs

def on_segment(p, s):
    (ax, ay), (bx, by) = s[0], s[1]
    px, py = p
    cr = (bx - ax) * (py - ay) - (by - ay) * (px - ax)
    if cr.sign() != 0:
        return False
    d = (px - ax) * (bx - ax) + (py - ay) * (by - ay)
    return d.sign() >= 0 and (d - ((bx - ax) * (bx - ax) + (by - ay) * (by - ay))).sign() <= 0


class Slabs:
    def __init__(self, segs):
        # orient: non-vertical left to right, vertical bottom to top
        self.segs = []
        for (p, q, L) in segs:
            c = cmp(p[0], q[0])
            if c > 0 or (c == 0 and cmp(p[1], q[1]) > 0):
                p, q = q, p
            self.segs.append((p, q, L))
        self.vert = [cmp(s[0][0], s[1][0]) == 0 for s in self.segs]
        # split parameters along each segment: crossings and endpoints of others on it
        n = len(self.segs)
        self.splits = [[Fraction(0), Fraction(1)] for _ in range(n)]
        self.splits = [[s[0], s[1]] for s in self.segs]      # points
        xs = []
        for s in self.segs:
            xs += [s[0][0], s[1][0]]
        for i in range(n):
            for j in range(i + 1, n):
                pts = self.meet(self.segs[i], self.segs[j])
                for pt in pts:
                    xs.append(pt[0])
                    self.splits[i].append(pt)
                    self.splits[j].append(pt)
        self.xs = uniq_sorted(xs, cmp)
        self.ns = len(self.xs) - 1
        # lines spanning each slab, ordered bottom to top
        self.lines = []
        for k in range(self.ns):
            x0, x1 = self.xs[k], self.xs[k + 1]
            xm = (x0 + x1) / 2
            ls = []
            for i, s in enumerate(self.segs):
                if self.vert[i]:
                    continue
                if cmp(s[0][0], x0) <= 0 and cmp(s[1][0], x1) >= 0:
                    ls.append((self.y_at(i, xm), i))
            ls.sort(key=functools.cmp_to_key(lambda a, b: cmp(a[0], b[0])))
            ded = []
            for y, i in ls:
                if ded and cmp(ded[-1][0], y) == 0:
                    continue
                ded.append((y, i))
            self.lines.append([i for _, i in ded])
        # vertical segments by x index
        self.vat = {}
        for i, s in enumerate(self.segs):
            if self.vert[i]:
                k = self.x_index(s[0][0])
                self.vat.setdefault(k, []).append((s[0][1], s[1][1]))
        for k in self.vat:
            self.vat[k].sort(key=functools.cmp_to_key(lambda a, b: cmp(a[0], b[0])))
        # connectivity
        parent = {}

        def find(a):
            while parent.setdefault(a, a) != a:
                parent[a] = parent.setdefault(parent[a], parent[a])
                a = parent[a]
            return a

        def union(a, b):
            ra, rb = find(a), find(b)
            if ra != rb:
                parent[ra] = rb
        OUT = 'out'
        for k in range(self.ns):
            union((k, 0), OUT)
            union((k, len(self.lines[k])), OUT)
        for k in range(len(self.xs)):
            X = self.xs[k]
            left = self.cells_at(k - 1, X)
            right = self.cells_at(k, X)
            vs = self.vat.get(k, [])
            for (lo1, hi1, c1) in left:
                for (lo2, hi2, c2) in right:
                    lo = lo1 if lo2 is None else (lo2 if lo1 is None else (lo1 if cmp(lo1, lo2) >= 0 else lo2))
                    hi = hi1 if hi2 is None else (hi2 if hi1 is None else (hi1 if cmp(hi1, hi2) <= 0 else hi2))
                    if lo is not None and hi is not None and cmp(lo, hi) >= 0:
                        continue
                    if not covered(lo, hi, vs):
                        union(c1, c2)
        out = find(OUT)
        self.region = set()
        for k in range(self.ns):
            for j in range(1, len(self.lines[k])):
                if find((k, j)) != out:
                    self.region.add((k, j))

    def meet(self, s, t):
        """intersection points of two segments (a crossing, or the ends of an overlap)."""
        (p, q, _), (r, u, _) = s, t
        dx1, dy1 = q[0] - p[0], q[1] - p[1]
        dx2, dy2 = u[0] - r[0], u[1] - r[1]
        den = dx1 * dy2 - dy1 * dx2
        if den.sign() == 0:
            # parallel: endpoints lying on the other segment
            return [e for e in (r, u) if on_segment(e, s)] + [e for e in (p, q) if on_segment(e, t)]
        wx, wy = r[0] - p[0], r[1] - p[1]
        ta = (wx * dy2 - wy * dx2) / den
        tb = (wx * dy1 - wy * dx1) / den
        if ta.sign() < 0 or (ta - 1).sign() > 0 or tb.sign() < 0 or (tb - 1).sign() > 0:
            return []
        return [(p[0] + dx1 * ta, p[1] + dy1 * ta)]

    def y_at(self, i, x):
        (p, q, _) = self.segs[i]
        if cmp(x, p[0]) == 0:
            return p[1]
        if cmp(x, q[0]) == 0:
            return q[1]
        return p[1] + (q[1] - p[1]) * (x - p[0]) / (q[0] - p[0])

    def x_index(self, x):
        lo, hi = 0, len(self.xs) - 1
        while lo <= hi:
            m = (lo + hi) // 2
            c = cmp(self.xs[m], x)
            if c == 0:
                return m
            if c < 0:
                lo = m + 1
            else:
                hi = m - 1
        return None

    def where(self, x):
        """('at', k) if x == xs[k]; ('in', k) inside slab k; ('out', None)."""
        if not self.xs or cmp(x, self.xs[0]) < 0 or cmp(x, self.xs[-1]) > 0:
            return ('out', None)
        lo, hi = 0, len(self.xs) - 1
        while hi - lo > 1:
            m = (lo + hi) // 2
            if cmp(self.xs[m], x) <= 0:
                lo = m
            else:
                hi = m
        if cmp(self.xs[lo], x) == 0:
            return ('at', lo)
        if cmp(self.xs[hi], x) == 0:
            return ('at', hi)
        return ('in', lo)

    def cells_at(self, k, X):
        """(lo, hi, cell id) of slab k's cells on the vertical line x = X (None = infinite)."""
        if k < 0 or k >= self.ns:
            return [(None, None, 'out')]
        ys = [self.y_at(i, X) for i in self.lines[k]]
        res = []
        for j in range(len(ys) + 1):
            res.append((ys[j - 1] if j > 0 else None, ys[j] if j < len(ys) else None, (k, j)))
        return res

    def in_closed(self, p, cells=None):
        """p in the closure of a cell of `cells` (default: the region)."""
        cells = self.region if cells is None else cells
        w, k = self.where(p[0])
        if w == 'out':
            return False
        slabs = [k] if w == 'in' else [k - 1, k]
        for s in slabs:
            if s < 0 or s >= self.ns:
                continue
            ys = None
            for j in range(1, len(self.lines[s])):
                if (s, j) in cells:
                    if ys is None:
                        ys = [self.y_at(i, p[0]) for i in self.lines[s]]
                    if cmp(ys[j - 1], p[1]) <= 0 and cmp(p[1], ys[j]) <= 0:
                        return True
        return False

    def cell_of(self, p):
        """open cell containing p (p strictly inside a slab, on no line)."""
        w, k = self.where(p[0])
        if w == 'out':
            return 'out'
        if w == 'at':
            k = k if k < self.ns else k - 1
        below = 0
        for i in self.lines[k]:
            c = cmp(self.y_at(i, p[0]), p[1])
            if c < 0:
                below += 1
            elif c == 0:
                raise AssertionError('point on a line')
        return (k, below)

    def on_line(self, p):
        return any(on_segment(p, s) for s in self.segs)

    def area(self, cells=None):
        cells = self.region if cells is None else cells
        tot = None
        for (k, j) in cells:
            x0, x1 = self.xs[k], self.xs[k + 1]
            lo, hi = self.lines[k][j - 1], self.lines[k][j]
            h0 = self.y_at(hi, x0) - self.y_at(lo, x0)
            h1 = self.y_at(hi, x1) - self.y_at(lo, x1)
            a = (x1 - x0) * (h0 + h1) / 2
            tot = a if tot is None else tot + a
        return tot

    def pieces(self):
        """distinct pieces of the drawn lines: (p, q, length as sympy, is_vertical)."""
        out = []
        for i, s in enumerate(self.segs):
            p, q, L = s
            pts = [pt for pt in self.splits[i]]
            for s2 in self.segs:
                for e in (s2[0], s2[1]):
                    if on_segment(e, s):
                        pts.append(e)
            keyf = (lambda a, b: cmp(a[1], b[1])) if self.vert[i] else (lambda a, b: cmp(a[0], b[0]))
            pts = uniq_sorted(pts, keyf)
            # parameter along the segment, for the length
            if self.vert[i]:
                span = q[1] - p[1]
                par = lambda pt: (pt[1] - p[1]) / span
            else:
                span = q[0] - p[0]
                par = lambda pt: (pt[0] - p[0]) / span
            for a, b in zip(pts, pts[1:]):
                out.append((a, b, par(b) - par(a), L, self.vert[i]))
        # the same piece drawn by several segments counts once
        def pkey(a, b):
            for u, v in ((a[0][0], b[0][0]), (a[0][1], b[0][1]), (a[1][0], b[1][0]), (a[1][1], b[1][1])):
                c = cmp(u, v)
                if c:
                    return c
            return 0
        out.sort(key=functools.cmp_to_key(pkey))
        ded = []
        for pc in out:
            if ded and pkey(ded[-1], pc) == 0:
                continue
            ded.append(pc)
        return ded

    def side_cells(self, pc):
        """cells on the two sides of a piece."""
        a, b, _, _, vert = pc
        if vert:
            k = self.x_index(a[0])
            ym = (a[1] + b[1]) / 2
            res = []
            for s in (k - 1, k):
                if s < 0 or s >= self.ns:
                    res.append('out'); continue
                below = 0
                for i in self.lines[s]:
                    c = cmp(self.y_at(i, a[0]), ym)
                    if c < 0:
                        below += 1
                    elif c == 0:
                        raise AssertionError('vertical piece not split')
                res.append((s, below))
            return res
        k = self.x_index(a[0])
        xm = (self.xs[k] + self.xs[k + 1]) / 2
        ya = a[1] + (b[1] - a[1]) * (xm - a[0]) / (b[0] - a[0])
        for j, i in enumerate(self.lines[k]):
            if cmp(self.y_at(i, xm), ya) == 0:
                return [(k, j), (k, j + 1)]
        raise AssertionError('piece not found in its slab')

    def perimeter(self, cells=None):
        cells = self.region if cells is None else cells
        terms = {}
        for pc in self.pieces():
            s1, s2 = self.side_cells(pc)
            if (s1 in cells) != (s2 in cells):
                key = sp.srepr(pc[3])
                t = terms.get(key)
                terms[key] = (pc[3], pc[2] if t is None else t[1] + pc[2])
        return terms


def covered(lo, hi, vs):
    """is the open interval (lo, hi) covered by the closed intervals vs (sorted)?"""
    if lo is None or hi is None:
        return False
    cur = lo
    for (c, d) in vs:
        if cmp(c, cur) <= 0:
            if cmp(d, cur) > 0:
                cur = d
        else:
            break
    return cmp(cur, hi) >= 0


def uniq_sorted(items, c):
    items = sorted(items, key=functools.cmp_to_key(c))
    out = []
    for it in items:
        if out and c(out[-1], it) == 0:
            continue
        out.append(it)
    return out

# ---------------------------------------------------------------- answers

def sym_of_perimeter(terms):
    tot = sp.Integer(0)
    for _, (L, t) in terms.items():
        tot += t.to_sympy() * L
    return tot


def nice(e):
    """a short form of an exact value; every candidate is checked to 60 digits."""
    if e.is_Float:
        return e
    base = sp.expand(e)
    best = base
    def via_square(x):
        sq = sp.factor_terms(sp.radsimp(sp.expand(x * x)))
        return sp.sqrt(sq) if sp.N(x) > 0 else -sp.sqrt(sq)
    for f in (sp.radsimp, sp.sqrtdenest, sp.simplify, sp.factor, via_square):
        try:
            c = sp.expand(f(base)) if f not in (sp.factor, via_square) else f(base)
        except Exception:
            continue
        if abs(sp.N(c - base, 60)) < sp.Float('1e-50') and sp.count_ops(c) < sp.count_ops(best):
            best = c
    return best


def fmt6(e):
    from decimal import Decimal, ROUND_HALF_EVEN
    v = Decimal(str(sp.N(e, 40)))
    return float(v.quantize(Decimal('0.000001'), rounding=ROUND_HALF_EVEN))


def pretty_exact(e, approximate):
    if approximate:
        return None
    s = sp.sstr(e)
    return re.sub(r'sqrt\((\d+)\)', r'√\1', s).replace('sqrt', '√')


def eps_in_closed(sl, p, Num):
    """The neighbour rule (eps = 1e-7), kept for comparison: some neighbour off the lines lies in the region."""
    e = Fraction(1, 10 ** 7)
    for dx in (-e, 0, e):
        for dy in (-e, 0, e):
            if dx == 0 and dy == 0:
                continue
            q = (p[0] + dx, p[1] + dy)
            if sl.on_line(q):
                continue
            if sl.in_closed(q):
                return True
    return False


def analyse(text):
    cmds, _ = parse(tokenize(text))
    figures, end, mode, Num = run_program(cmds)
    approximate = mode != 'exact'
    allsegs = [s for f in figures for s in f]
    res = {'figures': len(figures), 'mode': mode}
    sl = Slabs(allsegs)
    figsl = [Slabs(f) for f in figures]
    # lattice box
    if allsegs:
        xs = [c for s in allsegs for c in (s[0][0], s[1][0])]
        ys = [c for s in allsegs for c in (s[0][1], s[1][1])]
        x0 = min(ceil_exact(x) for x in xs); x1 = max(floor_exact(x) for x in xs)
        y0 = min(ceil_exact(y) for y in ys); y1 = max(floor_exact(y) for y in ys)
    else:
        x0, x1, y0, y1 = 0, -1, 0, -1
    inside = boundary = on_lines = ii = ib = 0
    eps_diff = []
    origin_on = False
    for X in range(x0, x1 + 1):
        for Y in range(y0, y1 + 1):
            p = (Num.lift(X), Num.lift(Y))
            ol = sl.on_line(p)
            if ol:
                on_lines += 1
                if X == 0 and Y == 0:
                    origin_on = True
            inr = sl.in_closed(p)
            if ol:
                e = eps_in_closed(sl, p, Num)
                if e != inr:
                    eps_diff.append((X, Y, inr, e))
            if inr:
                if ol:
                    boundary += 1
                else:
                    inside += 1
            if len(figures) >= 2 and inr and all(f.in_closed(p) for f in figsl):
                if ol:
                    ib += 1
                else:
                    ii += 1
    res.update(inside=inside, boundary=boundary, on_lines=on_lines,
               path_points=on_lines + (0 if origin_on else 1))
    area = sl.area()
    area_s = nice(area.to_sympy()) if area is not None else sp.Integer(0)
    per_s = nice(sym_of_perimeter(sl.perimeter()))
    res.update(area=fmt6(area_s), area_exact=pretty_exact(area_s, approximate),
               perimeter=fmt6(per_s), perimeter_exact=pretty_exact(per_s, approximate))
    if len(figures) >= 2:
        # full cells inside every figure's own region
        inter = set()
        for (k, j) in sl.region:
            xm = (sl.xs[k] + sl.xs[k + 1]) / 2
            ym = (sl.y_at(sl.lines[k][j - 1], xm) + sl.y_at(sl.lines[k][j], xm)) / 2
            if all(f.cell_of((xm, ym)) in f.region for f in figsl):
                inter.add((k, j))
        ia = sl.area(inter) if inter else None
        ia_s = nice(ia.to_sympy()) if ia is not None else sp.Integer(0)
        ip_s = nice(sym_of_perimeter(sl.perimeter(inter))) if inter else sp.Integer(0)
        res.update(intersection_inside=ii, intersection_boundary=ib,
                   intersection_area=fmt6(ia_s), intersection_area_exact=pretty_exact(ia_s, approximate),
                   intersection_perimeter=fmt6(ip_s),
                   intersection_perimeter_exact=pretty_exact(ip_s, approximate))
    else:
        res.update(intersection_inside=None, intersection_boundary=None,
                   intersection_area=None, intersection_perimeter=None)
    ex, ey = (nice(end[0].to_sympy()), nice(end[1].to_sympy()))
    res['end'] = [fmt6(ex), fmt6(ey)]
    res['end_exact'] = [pretty_exact(ex, approximate), pretty_exact(ey, approximate)]
    res['eps_rule_differs_at'] = [[a, b] for a, b, _, _ in eps_diff]
    res.update(cross_checks(figures, res, allsegs, Num))
    res['_figures'] = figures
    res['_end'] = end
    return res


def cross_checks(figures, res, allsegs, Num):
    """second opinions: gcd path count and Pick for lattice paths, float winding numbers."""
    out = {}
    closed = all(cmp(f[0][0][0], f[-1][1][0]) == 0 and cmp(f[0][0][1], f[-1][1][1]) == 0 for f in figures)
    lattice = all(v.is_rational() and Fraction(v.a).denominator == 1
                  for s in allsegs for p in s[:2] for v in p) if Num is QF else False
    if lattice and allsegs:
        pts = {(0, 0)}
        gsum = 0
        for s in allsegs:
            ax, ay, bx, by = int(s[0][0].a), int(s[0][1].a), int(s[1][0].a), int(s[1][1].a)
            g = math.gcd(abs(bx - ax), abs(by - ay))
            gsum += g
            for t in range(g + 1):
                pts.add((ax + (bx - ax) // g * t, ay + (by - ay) // g * t))
        out['check_gcd_sum'] = gsum
        out['check_path_points_gcd'] = len(pts)
        if len(figures) == 1 and closed:
            verts = []                     # every lattice point of the walk, so touching points repeat
            for s in figures[0]:
                ax, ay, bx, by = int(s[0][0].a), int(s[0][1].a), int(s[1][0].a), int(s[1][1].a)
                g = math.gcd(abs(bx - ax), abs(by - ay))
                verts += [(ax + (bx - ax) // g * t, ay + (by - ay) // g * t) for t in range(g)]
            loops = split_loops(verts)
            if loops is not None and all(is_simple(l) for l in loops):
                I = Fraction(0)
                for l in loops:
                    A2 = abs(sum(l[i][0] * l[(i + 1) % len(l)][1] - l[(i + 1) % len(l)][0] * l[i][1]
                                 for i in range(len(l))))
                    B = sum(math.gcd(abs(l[(i + 1) % len(l)][0] - l[i][0]), abs(l[(i + 1) % len(l)][1] - l[i][1]))
                            for i in range(len(l)))
                    I += Fraction(A2, 2) - Fraction(B, 2) + 1
                out['check_pick_inside'] = int(I)
                out['check_pick_loops'] = len(loops)
    if closed and allsegs:
        # lattice points with nonzero winding number of some figure (floats; figures are closed paths)
        fl = [[(s[0][0].to_float(), s[0][1].to_float(), s[1][0].to_float(), s[1][1].to_float()) for s in f]
              for f in figures]
        xs = [c for f in fl for s in f for c in (s[0], s[2])]
        ys = [c for f in fl for s in f for c in (s[1], s[3])]
        cnt_in = cnt_b = 0
        for X in range(math.ceil(min(xs) - 1e-9), math.floor(max(xs) + 1e-9) + 1):
            for Y in range(math.ceil(min(ys) - 1e-9), math.floor(max(ys) + 1e-9) + 1):
                online = any(float_on_seg(X, Y, s) for f in fl for s in f)
                if online:
                    # in the region if some figure winds around a point just beside it
                    inr = any(winding(X + dx, Y + dy, f) != 0 for f in fl
                              for dx, dy in PROBES
                              if not any(float_on_seg(X + dx, Y + dy, s) for g in fl for s in g))
                    cnt_b += inr
                else:
                    cnt_in += any(winding(X, Y, f) != 0 for f in fl)
        out['check_winding_inside'] = cnt_in
        out['check_winding_boundary'] = cnt_b
    return out


PROBES = [(1e-5 * math.cos(math.radians(a + 0.37)), 1e-5 * math.sin(math.radians(a + 0.37)))
          for a in range(0, 360, 2)]


def float_on_seg(x, y, s):
    ax, ay, bx, by = s
    cr = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
    L = math.hypot(bx - ax, by - ay)
    if abs(cr) > 1e-9 * L:
        return False
    d = (x - ax) * (bx - ax) + (y - ay) * (by - ay)
    return -1e-9 <= d <= L * L + 1e-9


def winding(x, y, f):
    w = 0
    for ax, ay, bx, by in f:
        if ay <= y < by and (bx - ax) * (y - ay) - (by - ay) * (x - ax) > 0:
            w += 1
        elif by <= y < ay and (bx - ax) * (y - ay) - (by - ay) * (x - ax) < 0:
            w -= 1
    return w


def split_loops(verts):
    """split a closed walk at repeated vertices into loops."""
    loops, stack = [], []
    for v in verts + [verts[0]]:
        if v in stack:
            i = stack.index(v)
            loop = stack[i:]
            if len(loop) >= 3:
                loops.append(loop)
            elif len(loop) != 1:
                return None
            stack = stack[:i + 1]
        else:
            stack.append(v)
    return loops


def is_simple(l):
    n = len(l)
    segs = [(l[i], l[(i + 1) % n]) for i in range(n)]
    def orient(a, b, c):
        v = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        return (v > 0) - (v < 0)
    def inter(s, t):
        a, b = s; c, d = t
        o1, o2, o3, o4 = orient(a, b, c), orient(a, b, d), orient(c, d, a), orient(c, d, b)
        if o1 != o2 and o3 != o4:
            return True
        on = lambda p, q, r: min(p[0], q[0]) <= r[0] <= max(p[0], q[0]) and min(p[1], q[1]) <= r[1] <= max(p[1], q[1])
        return ((o1 == 0 and on(a, b, c)) or (o2 == 0 and on(a, b, d)) or
                (o3 == 0 and on(c, d, a)) or (o4 == 0 and on(c, d, b)))
    for i in range(n):
        for j in range(i + 1, n):
            if j == i + 1 or (i == 0 and j == n - 1):
                continue
            if inter(segs[i], segs[j]):
                return False
    return True


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    out_json = None
    if '--json' in argv:
        out_json = argv[argv.index('--json') + 1]
    progs = []
    with open(argv[1], encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            name, prog = line.split(':', 1)
            progs.append((name.strip(), prog.strip()))
    answers = {}
    for name, prog in progs:
        r = analyse(prog)
        r = {k: v for k, v in r.items() if not k.startswith('_')}
        answers[name] = r
        print(name, json.dumps(r, ensure_ascii=False))
        sys.stdout.flush()
    if out_json:
        with open(out_json, 'w', encoding='utf-8') as f:
            json.dump(answers, f, ensure_ascii=False, indent=1)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
