/*
 * Converts between SQLite column values, the Value type and text. ColumnValue and BindValue move a
 * Value out of and into a statement. The As* methods convert a Value for display or arithmetic,
 * throwing an Error built by NotANumberText when text is not a number. ToUtf8 and Utf8Text prepare
 * UTF-8 bytes, and texts holding a lone surrogate half are refused or marked invalid.
 */
#include "core/db/Db.h"

#include "core/base/TextCheck.h"
#include "core/db/Raw.h"

#include <sqlite3.h>
#include <QByteArrayView>
#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qm::db {

// Blobs fall to the default and are read as UTF-8 text. The text pointer is fetched before the
// byte count, as SQLite requires.
Value ColumnValue(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return Value(static_cast<long long>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return Value(sqlite3_column_double(st, i));
    case SQLITE_NULL: return Value();
    default:
        return Value(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    }
}

// Stored bytes are used as they are when they are valid UTF-8 without a leading byte order mark.
// Otherwise they are decoded through QString into spare, and the returned view points into spare,
// so spare must outlive it.
std::string_view AsRead(std::string_view stored, std::string& spare) {
    if (QByteArrayView(stored.data(), qsizetype(stored.size())).isValidUtf8() && !stored.starts_with("\xEF\xBB\xBF"))
        return stored;
    spare = QString::fromUtf8(stored.data(), qsizetype(stored.size())).toStdString();
    return spare;
}

// Every byte up to 0x20 counts as blank, control characters included. Bytes of 0x80 and above are
// kept, so a UTF-8 sequence is never cut. For example, tab, space, 12, space, newline becomes 12.
std::string_view TrimBlankBytes(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
    return s;
}

std::string EngineRealText(double v) {
    // SQLite's own printf formats the number with 15 significant digits. A null result, as from a
    // failed allocation, gives an empty string.
    char* s = sqlite3_mprintf("%!.15g", v);
    std::string out = s ? s : "";
    sqlite3_free(s);
    return out;
}

bool CompiledWith(const char* option) { return sqlite3_compileoption_used(option) != 0; }

int BindValue(sqlite3_stmt* st, int index, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null: return sqlite3_bind_null(st, index);
    case Value::Kind::Integer: return sqlite3_bind_int64(st, index, v.rawInteger());
    case Value::Kind::Real: return sqlite3_bind_double(st, index, v.rawReal());
    case Value::Kind::Text: {
        // A lone surrogate half has no UTF-8 form and would be stored as "?" without a word.
        if (HasLoneSurrogate(v.rawText())) throw LoneSurrogateError(VisibleText(v.rawText()));
        // u is local, so SQLITE_TRANSIENT makes SQLite copy the bytes before u is freed.
        const QByteArray u = v.rawText().toUtf8();
        return sqlite3_bind_text(st, index, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    }
    return SQLITE_OK;
}

QString FormatReal(double v) {
    // NaN and infinities use Qt's spelling.
    if (std::isnan(v) || std::isinf(v)) return QString::number(v);
    // Whole values below 1e15 in magnitude print as integers, so 3.0 gives "3" and -0.0 gives "0".
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(static_cast<long long>(v));
    char buf[64];
    const double a = std::fabs(v);
    // Fixed notation for everyday magnitudes, shortest form that reads back to the same double.
    auto fmt = (a >= 1e-5 && a < 1e15) ? std::chars_format::fixed : std::chars_format::general;
    // With no precision given, 0.1 gives "0.1", while 1e-7 falls below the fixed range and gives
    // "1e-07".
    auto r = std::to_chars(buf, buf + sizeof buf, v, fmt);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

QString Value::AsString() const {
    switch (kind_) {
    // Null gives an empty string.
    case Kind::Null: return {};
    case Kind::Integer: return QString::number(int_);
    case Kind::Real: return FormatReal(real_);
    case Kind::Text: return text_;
    }
    return {};
}

QString NotANumberText(QStringView text, bool whole) {
    return QuotedText(text) + (whole ? QStringLiteral("不是有效的整数") : QStringLiteral("不是有效的数值"));
}

QString NoFieldText(const QString& name) { return QStringLiteral("找不到字段") + QuotedText(name); }

long long Value::AsInteger() const {
    switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Integer: return int_;
    // Reals round half away from zero, so 2.5 gives 3 and -2.5 gives -3.
    case Kind::Real: return std::llround(real_);
    case Kind::Text: {
        bool ok = false;
        // Text is trimmed and tried as a whole number first, then as a real rounded the same way,
        // so " 2.5 " gives 3. The error quotes the untrimmed text.
        const QString t = text_.trimmed();
        long long v = t.toLongLong(&ok);
        if (ok) return v;
        double d = t.toDouble(&ok);
        if (ok) return std::llround(d);
        throw Error(NotANumberText(text_, true));
    }
    }
    return 0;
}

double Value::AsFloat() const {
    switch (kind_) {
    case Kind::Null: return 0;
    case Kind::Integer: return double(int_);
    case Kind::Real: return real_;
    case Kind::Text: {
        bool ok = false;
        // Text is trimmed before parsing; Null counts as 0.
        double d = text_.trimmed().toDouble(&ok);
        if (ok) return d;
        throw Error(NotANumberText(text_, false));
    }
    }
    return 0;
}

bool Value::operator==(const Value& o) const {
    // Kinds must match, so Integer 1 differs from Real 1.0, and a NaN real differs even from
    // itself.
    if (kind_ != o.kind_) return false;
    switch (kind_) {
    case Kind::Null: return true;
    case Kind::Integer: return int_ == o.int_;
    case Kind::Real: return real_ == o.real_;
    case Kind::Text: return text_ == o.text_;
    }
    return false;
}

void ToUtf8(QStringView text, std::string& out) {
    // Stateless encoding keeps each call independent of the previous one.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
    // requiredSpace is an upper bound. Short texts are encoded on the stack and copied into out
    // once; longer ones go straight into out, which is then cut to the bytes written.
    const std::size_t room = std::size_t(utf8.requiredSpace(text.size()));
    char stack[64];
    if (room <= sizeof stack) {
        out.assign(stack, std::size_t(utf8.appendToBuffer(stack, text) - stack));
    } else {
        out.resize(room);
        out.resize(std::size_t(utf8.appendToBuffer(out.data(), text) - out.data()));
    }
}

Utf8Text::Utf8Text(QStringView text) {
    // Staff numbers are ASCII, whose UTF-8 is the characters themselves: no encoder for them.
    if (std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x80; })) {
        // Each ASCII QChar becomes exactly one byte.
        bytes_.resize(std::size_t(text.size()));
        std::transform(text.begin(), text.end(), bytes_.begin(), [](QChar ch) { return char(ch.unicode()); });
        return;
    }
    // A lone surrogate marks the text invalid, and bytes_ then hold its visible form rather than
    // an encoding.
    if (HasLoneSurrogate(text)) {
        valid_ = false;
        bytes_ = VisibleText(text).toStdString();
    } else {
        ToUtf8(text, bytes_);
    }
}

}  // namespace qm::db
