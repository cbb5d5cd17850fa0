/*
 * Builds a dBase table in memory and writes it to disk. The constructor checks the field
 * definitions and lays out each field's offset in a fixed-length record. Records are added whole
 * by AddRecord, or field by field through StartRecord and then Put or PutEncoded. Bytes and Save
 * join a header, built from the current record count, with the records and an end mark. Numbers go
 * in as right-aligned decimal text with exactly the field's places, and texts go in left-aligned,
 * ASCII as it stands and other text through GBK. Put and AddRecord neither cut nor round: a value
 * that does not fit throws Error, and its record is taken out again, so the count keeps matching
 * the records held.
 */
#include "core/files/DbfWriter.h"

#include "core/base/SystemError.h"
#include "core/base/TextCheck.h"

#include "core/files/ReplacingFile.h"

#include <QDir>

#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <string_view>

namespace qm::dbf {
namespace {

// Stores the low 16 bits of v at `at`, low byte first: 0x0102 becomes bytes 02 01.
void PutU16(std::string& s, std::size_t at, unsigned v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}

// The same for 32 bits: byte i holds bits 8i to 8i+7.
void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + std::size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

// A value as an error names it: cut, controls visible, between quotes.
QString Shown(const db::Value& v) { return QuotedText(v.AsString()); }

// The shortest decimal text of a number with exactly `decimals` places, or empty when the
// number holds more places than that (it would be changed by writing it).
std::string Fixed(double x, int decimals) {
    if (x == 0) x = 0;  // no negative zero in a file
    char buf[64];
    // Rounds to `decimals` places, and the text must read back as x exactly: 1.234 with 2 places
    // makes "1.23", which reads back as 1.23 and is refused, while 0.5 with 2 places makes "0.50"
    // and passes.
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    // A number whose fixed text needs more than the 64-character buffer also answers empty.
    if (r.ec != std::errc()) return {};
    std::string s(buf, r.ptr);
    double back = 0;
    auto p = std::from_chars(s.data(), s.data() + s.size(), back);
    if (p.ec != std::errc() || back != x) return {};
    return s;
}

}  // namespace

Writer::Writer(std::vector<FieldDef> fields, QDate date) : fields_(std::move(fields)), date_(date) {
    // A table takes 1 to 255 fields, and each field gets its own 32-byte entry in the header.
    if (fields_.empty() || fields_.size() > 255) throw Error(QStringLiteral("dBase 文件的字段数必须在 1 到 255 之间"));
    for (const FieldDef& f : fields_) {
        // A name must be 1 to 10 characters, each printable ASCII (33 to 126, so no space),
        // because the header keeps it in the 11 bytes before the type byte.
        bool ascii = !f.name.isEmpty() && f.name.size() <= 10;
        for (QChar c : f.name) ascii = ascii && c.unicode() > 32 && c.unicode() < 127;
        if (!ascii) throw Error(QStringLiteral("字段名“%1”不能用于 dBase 文件（至多 10 个 ASCII 字符）").arg(f.name));
        // Widths run from 1 to 254. A number with decimals keeps two places for a digit and the
        // point, so width 5 allows at most 3 decimals. A text field takes no decimals.
        if ((f.type != 'C' && f.type != 'N') || f.width < 1 || f.width > 254 || f.decimals < 0 ||
            (f.type == 'N' && f.decimals > 0 && f.decimals > f.width - 2) || (f.type == 'C' && f.decimals != 0))
            throw Error(QStringLiteral("字段 %1 的类型或宽度不能用于 dBase 文件").arg(f.name));
        // Each field's offset is the record length before it, so widths 10 and 8 put the second
        // field 10 bytes after the first.
        offsets_.push_back(recordLength_);
        recordLength_ += f.width;
    }
    if (recordLength_ > 32767) throw Error(QStringLiteral("dBase 记录长度超过 32767 字节"));
    // An invalid date, such as a default QDate, stamps the header with today's date.
    if (!date_.isValid()) date_ = QDate::currentDate();
}

void Writer::FormatNumber(const db::Value& v, const FieldDef& f, char* dst) const {
    // The field starts as blanks, so a null or blank value leaves it empty.
    std::memset(dst, ' ', std::size_t(f.width));
    std::string text;
    switch (v.kind()) {
    case db::Value::Kind::Null: return;
    case db::Value::Kind::Integer: {
        char buf[32];
        // The integer is written in full and padded with zero places, so 42 in a field of 2
        // decimals becomes "42.00".
        auto r = std::to_chars(buf, buf + sizeof buf, v.rawInteger());
        text.assign(buf, r.ptr);
        if (f.decimals > 0) text += '.' + std::string(std::size_t(f.decimals), '0');
        break;
    }
    case db::Value::Kind::Real:
    case db::Value::Kind::Text: {
        double x = 0;
        if (v.kind() == db::Value::Kind::Real) {
            x = v.rawReal();
        } else {
            // Text is trimmed and read as Latin-1, and from_chars must consume all of it, so "12a"
            // is refused.
            const QByteArray t = v.rawText().trimmed().toLatin1();
            if (t.isEmpty()) return;  // a blank text is a missing number
            auto r = std::from_chars(t.constData(), t.constData() + t.size(), x);
            if (r.ec != std::errc() || r.ptr != t.constData() + t.size())
                throw Error(QStringLiteral("%1不是数字，不能写入数字字段 %2").arg(Shown(v), f.name));
        }
        // Infinities and NaN are refused, whether they come from a Real or from a text such as
        // "inf".
        if (!std::isfinite(x)) throw Error(QStringLiteral("%1不是数字，不能写入数字字段 %2").arg(Shown(v), f.name));
        text = Fixed(x, f.decimals);
        if (text.empty())
            throw Error(QStringLiteral("数值%1的小数位多于字段 %2 的 %3 位")
                            .arg(Shown(v), f.name, QString::number(f.decimals)));
        break;
    }
    }
    // An over-long number is an error rather than cut.
    if (int(text.size()) > f.width)
        throw Error(
            QStringLiteral("数值%1超出字段 %2 的宽度（%3 位）").arg(Shown(v), f.name, QString::number(f.width)));
    // Right-aligned: "42.00" in a width-7 field lands after two blanks.
    std::memcpy(dst + (std::size_t(f.width) - text.size()), text.data(), text.size());
}

void Writer::FormatText(const db::Value& v, const FieldDef& f, char* dst) {
    std::memset(dst, ' ', std::size_t(f.width));
    if (v.IsNull()) return;
    // Text values are used as stored, and any other kind goes through AsString.
    const QString text = v.kind() == db::Value::Kind::Text ? v.rawText() : v.AsString();
    // A control byte would break the record for every reader of the file; a lone surrogate
    // half would come out as "?".
    if (HasUnsafeChars(text))
        throw Error(QStringLiteral("%1含有控制字符（制表符、换行等）或无效的字符，不能写入字段 %2")
                        .arg(QuotedText(text), f.name));
    // Plain ASCII (numbers, dates) is its own GBK: copied as it stands, without a conversion
    // or a look-up.
    bool ascii = true;
    for (QChar ch : text)
        if (ch.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    // ASCII takes one byte per character, so its length in characters is its length in bytes.
    if (ascii) {
        if (text.size() > f.width)
            throw Error(QStringLiteral("%1超出字段 %2 的宽度（%3 字节，一个汉字占两个字节），不能截断")
                            .arg(QuotedText(text, u"“", u"”", f.width), f.name, QString::number(f.width)));
        for (QChar ch : text) *dst++ = char(ch.unicode());
        return;
    }
    // Code texts repeat on every row ("男", "大学本科"): convert each once.
    const std::string* bytes = nullptr;
    // The lookup key is the whole text, so only an exact repeat hits.
    auto hit = cache_.constFind(text);
    if (hit != cache_.constEnd()) {
        bytes = &*hit;
    } else {
        scratch_.clear();
        if (!gbk_.Encode(text, scratch_))
            throw Error(QStringLiteral("%1含有 GBK 无法表示的字符，不能写入字段 %2").arg(QuotedText(text), f.name));
        // Once the cache holds kGbkCacheEntries texts, new ones are converted each time and not
        // kept; `bytes` then points at scratch_, which the next conversion overwrites.
        if (cache_.size() < kGbkCacheEntries)
            bytes = &*cache_.insert(text, scratch_);
        else
            bytes = &scratch_;
    }
    // No text is cut: one longer than its field is an error naming it.
    if (bytes->size() > std::size_t(f.width))
        throw Error(QStringLiteral("%1超出字段 %2 的宽度（%3 字节，一个汉字占两个字节），不能截断")
                        .arg(QuotedText(text, u"“", u"”", f.width), f.name, QString::number(f.width)));
    // The text is left-aligned, and the blanks set above pad the rest.
    std::memcpy(dst, bytes->data(), bytes->size());
}

void Writer::AddRecord(const db::Params& values) {
    if (values.size() != fields_.size())
        throw Error(
            QStringLiteral("dBase 记录的值个数（%1）与字段数（%2）不符").arg(values.size()).arg(fields_.size()));
    // The record goes at the end of body_, and `at` marks its start so that a failure can take it
    // off again.
    const std::size_t at = body_.size();
    body_.resize(at + std::size_t(recordLength_));
    char* p = body_.data() + at;
    *p++ = ' ';  // not deleted
    try {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const FieldDef& f = fields_[i];
            if (f.type == 'N')
                FormatNumber(values[i], f, p);
            else
                FormatText(values[i], f, p);
            p += f.width;
        }
    } catch (...) {
        // A failure in any field drops the whole record and rethrows; records_ rises only after
        // every field is written, so it counts only whole records.
        body_.resize(at);
        throw;
    }
    ++records_;
}

void Writer::StartRecord() {
    // A blank record, flag byte included, is counted at once; Put and PutEncoded fill fields of
    // this last record, so StartRecord must come before them.
    body_.append(std::size_t(recordLength_), ' ');
    ++records_;
}

void Writer::Put(std::size_t field, const db::Value& v) {
    const FieldDef& f = fields_[field];
    // The last record starts recordLength_ bytes from the end of body_, and the field sits at its
    // offset within it.
    char* dst = body_.data() + body_.size() - std::size_t(recordLength_) + std::size_t(offsets_[field]);
    try {
        if (f.type == 'N')
            FormatNumber(v, f, dst);
        else
            FormatText(v, f, dst);
    } catch (...) {
        // A failed field drops the whole last record, fields already put included, and takes it
        // off the count.
        body_.resize(body_.size() - std::size_t(recordLength_));
        --records_;
        throw;
    }
}

void Writer::PutEncoded(std::size_t field, std::string_view bytes) {
    // The bytes are copied as given, unchecked, and cut to the field's width; bytes shorter than
    // the field leave the rest blank.
    char* dst = body_.data() + body_.size() - std::size_t(recordLength_) + std::size_t(offsets_[field]);
    // An empty text leaves the blanks; its view may carry no pointer at all.
    if (!bytes.empty()) std::memcpy(dst, bytes.data(), std::min(bytes.size(), std::size_t(fields_[field].width)));
}

std::string Writer::Bytes() const {
    // The header is built now, so its record count covers every record added so far.
    std::string out = Header();
    out.reserve(out.size() + body_.size() + 1);
    out += body_;
    out += char(0x1A);
    return out;
}

std::string Writer::Header() const {
    // A 32-byte file header, 32 bytes per field and one closing byte: three fields make 129.
    const std::size_t headerLength = 32 + 32 * fields_.size() + 1;
    std::string out(headerLength, '\0');
    out[0] = char(kVersion);
    // Years before 1900 store 0, and the count of years since 1900 is kept to one byte.
    out[1] = char(std::max(0, date_.year() - 1900) & 0xFF);
    out[2] = char(date_.month());
    out[3] = char(date_.day());
    PutU32(out, 4, std::uint32_t(records_));
    PutU16(out, 8, unsigned(headerLength));
    PutU16(out, 10, unsigned(recordLength_));
    out[29] = char(kLanguageGbk);
    std::size_t at = 32;
    for (const FieldDef& f : fields_) {
        // Names passed the constructor's ASCII check, so Latin-1 keeps one byte per character, and
        // the zero-filled header leaves the rest of the name's bytes zero.
        const QByteArray name = f.name.toLatin1();
        std::memcpy(out.data() + at, name.constData(), std::size_t(name.size()));
        out[at + 11] = f.type;
        out[at + 16] = char(f.width);
        out[at + 17] = char(f.decimals);
        at += 32;
    }
    // This byte closes the field entries and is the last byte of the header length computed above.
    out[at] = char(0x0D);
    return out;
}

namespace {
Error NotWritten(const QString& target, const QString& why) {
    // The target is shown with the platform's separators.
    return Error(QStringLiteral("无法写入文件“%1”：%2").arg(QDir::toNativeSeparators(target), why));
}
}  // namespace

void Writer::Save(const QString& target) const {
    try {
        // Only Commit puts the written file in the target's place. A ReplaceError from opening or
        // committing becomes an Error naming the target, while an Error from WriteTemp passes on
        // as it is.
        files::ReplacingFile file(target);
        WriteTemp(file);
        file.Commit();
    } catch (const files::ReplaceError& e) {
        throw NotWritten(target, e.Text());
    }
}

void Writer::WriteTemp(const files::ReplacingFile& file) const {
    // The header, the records and the end mark, written from where they are: the records are
    // the bulk of the file and are not copied once more.
    const std::string header = Header();
    static const char kEnd = char(0x1A);
    const std::string_view parts[] = {header, body_, std::string_view(&kEnd, 1)};
    for (const std::string_view part : parts) {
        const char* p = part.data();
        std::size_t left = part.size();
        while (left > 0) {
            // write may take fewer bytes than asked, so the loop goes on from where it stopped
            // until the part is all written, and a call cut off by a signal (EINTR) is tried
            // again.
            const ssize_t n = ::write(file.Descriptor(), p, left);
            if (n < 0) {
                if (errno == EINTR) continue;
                // The file's destructor removes the temporary file.
                throw NotWritten(file.Target(), SystemErrorText(errno));
            }
            p += n;
            left -= std::size_t(n);
        }
    }
}

}  // namespace qm::dbf
