#include "core/report/Fmt.h"

#include "core/base/TextCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace qm::report {

QString FmtQuotient(Money::Units n, Money::Units d, int decimals) {
    if (d == 0) throw std::invalid_argument("a quotient over zero");
    if (d < 0) {
        n = -n;
        d = -d;
    }
    static const int kPow[] = {1, 10, 100, 1000, 10000};
    decimals = std::clamp(decimals, 0, 4);
    const Money::Units q = DivideRounded(n * kPow[decimals], d, Half::AwayFromZero);
    if (decimals == 0) return UnitsText(q);
    const Money::Units a = q < 0 ? -q : q;
    const QString digits = UnitsText(a % kPow[decimals]).rightJustified(decimals, QLatin1Char('0'));
    return (q < 0 ? QStringLiteral("-") : QString()) + UnitsText(a / kPow[decimals]) + QLatin1Char('.') + digits;
}

namespace {

// The significant digits of a value above zero, 15 at most, correctly rounded from the binary value,
// without trailing zeros, and where the point stands: the value is 0.d × 10^exp10.
struct Digits {
    char d[32];
    int n = 0;
    int exp10 = 0;
};

Digits SignificantDigits(double a) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    // d.dddddddddddddde+XX
    Digits g;
    const char* p = buf;
    g.d[g.n++] = *p++;
    if (*p == '.') ++p;
    while (p < r.ptr && *p != 'e') g.d[g.n++] = *p++;
    int e = 0;
    bool below = false;
    if (p < r.ptr) ++p;  // 'e'
    if (p < r.ptr && (*p == '+' || *p == '-')) below = *p++ == '-';
    while (p < r.ptr) e = e * 10 + (*p++ - '0');
    g.exp10 = (below ? -e : e) + 1;
    while (g.n > 1 && g.d[g.n - 1] == '0') --g.n;
    return g;
}

// The fixed buffer a text is put together in.
struct Out {
    char c[96];
    int o = 0;
    void Put(char ch) { c[o++] = ch; }
    void Put(const char* from, int count) {
        for (int k = 0; k < count; ++k) c[o++] = from[k];
    }
    void Zeros(int count) {
        for (int k = 0; k < count; ++k) c[o++] = '0';
    }
};

// Scientific, as the float-to-text conversion writes very large or small values.
void PutScientific(Out& out, const Digits& g) {
    out.Put(g.d[0]);
    if (g.n > 1) {
        out.Put('.');
        out.Put(g.d + 1, g.n - 1);
    }
    const int e = g.exp10 - 1;
    out.Put('E');
    out.Put(e < 0 ? '-' : '+');
    out.o = int(std::to_chars(out.c + out.o, out.c + sizeof out.c, std::abs(e)).ptr - out.c);
}

void PutPositional(Out& out, const Digits& g) {
    if (g.exp10 <= 0) {
        out.Put('0');
        out.Put('.');
        out.Zeros(-g.exp10);
        out.Put(g.d, g.n);
    } else if (g.n <= g.exp10) {
        out.Put(g.d, g.n);
        out.Zeros(g.exp10 - g.n);
    } else {
        out.Put(g.d, g.exp10);
        out.Put('.');
        out.Put(g.d + g.exp10, g.n - g.exp10);
    }
}

}  // namespace

QString ShortFloat(double v) {
    if (std::isnan(v) || std::isinf(v)) return QString::number(v);
    if (v == 0) return QStringLiteral("0");
    // Built in fixed buffers: a list writes this for every cell it shows.
    const Digits g = SignificantDigits(std::fabs(v));
    Out out;
    if (v < 0) out.Put('-');
    if (g.exp10 > 15 || g.exp10 < -4)
        PutScientific(out, g);
    else
        PutPositional(out, g);
    return QString::fromLatin1(out.c, out.o);
}

QString DateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

long long CellInt(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    if (!ok) throw FormatError(QStringLiteral("%1不是整数").arg(QuotedText(text)));
    return v;
}

double CellNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) throw FormatError(QStringLiteral("%1不是数字").arg(QuotedText(text)));
    return v;
}

long long HalfEven(double v) {
    // nearbyint follows the current rounding mode, which the program never changes from
    // round-to-nearest-even.
    const double r = std::nearbyint(v);
    // Only a value a whole number can hold is cast; the reports refuse larger sums before this.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        throw FormatError(QStringLiteral("数值 %1 超出整数的范围").arg(ShortFloat(v)));
    return static_cast<long long>(r);
}

}  // namespace qm::report
