/*
 * Binds parameters to one prepared SQLite statement, runs or steps it, and reads the current row
 * through Row. Each Add binds the next parameter in order. When FingerprintInserts has been
 * called, each Add also reports the bound value to the insert fingerprint. Start then requires
 * exactly as many values as the SQL has parameters before any run. Run executes the whole
 * statement at once, Step walks the result rows and resets the statement after the last one or an
 * error, and Reset abandons a partly bound run.
 */
#include "core/db/Db.h"

#include "core/base/TextCheck.h"
#include "core/db/Raw.h"
#include "core/db/RowsFingerprint.h"

#include <sqlite3.h>

namespace qm::db {

// ---------------------------------------------------------------- Row

int Row::ColumnCount() const { return sqlite3_column_count(st_); }

// Column names are matched ignoring case. The first match wins, and -1 means the statement has no
// such column.
int Row::Find(const char* name) const {
    const int n = sqlite3_column_count(st_);
    for (int i = 0; i < n; ++i)
        if (qstricmp(sqlite3_column_name(st_, i), name) == 0) return i;
    return -1;
}

Cell Row::At(int col) const {
    // One look at the column's value: its kind, then what it holds, read from it directly.
    sqlite3_value* v = sqlite3_column_value(st_, col);
    // A NULL value, or any type not listed below, leaves the cell as default-constructed.
    Cell c;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        c.kind = Cell::Kind::Integer;
        c.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        c.kind = Cell::Kind::Real;
        c.real = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT: {
        c.kind = Cell::Kind::Text;
        // The text is fetched before its byte count, as SQLite requires, so the count describes
        // the text form. A null pointer gives an empty view, and any view holds only until the
        // statement steps or resets again.
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.bytes = std::string_view(p, p ? size_t(sqlite3_value_bytes(v)) : 0);
        break;
    }
    case SQLITE_BLOB: {
        c.kind = Cell::Kind::Blob;
        const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
        c.bytes = std::string_view(p, p ? size_t(sqlite3_value_bytes(v)) : 0);
        break;
    }
    default: break;
    }
    return c;
}

// A NULL column reads as 0 here and in Real, by SQLite's own conversion.
long long Row::Integer(int col) const { return sqlite3_column_int64(st_, col); }

double Row::Real(int col) const { return sqlite3_column_double(st_, col); }

// NULL gives an empty view. Otherwise the view holds the column's bytes, which stay valid only
// until the statement steps or resets again.
std::string_view Row::Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? std::string_view(p, size_t(sqlite3_column_bytes(st_, col))) : std::string_view();
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Connection& c, const QString& sql) : c_(c), sql_(sql) {
    // Without an open handle nothing is prepared.
    if (!c.db_) throw Error(QStringLiteral("数据库未连接。"));
    const QByteArray u = sql.toUtf8();
    // SQL holding only whitespace or comments prepares with SQLITE_OK but yields no statement,
    // which the next check turns into an error.
    if (sqlite3_prepare_v2(c.db_, u.constData(), int(u.size()), &st_, nullptr) != SQLITE_OK) c.Fail(sql);
    if (!st_) throw Error(QStringLiteral("空的 SQL 语句。"));
    // The handle is kept so Start can tell whether the connection still has this same database
    // open.
    db_ = c.db_;
    count_ = sqlite3_bind_parameter_count(st_);
    // There is one UTF-8 buffer per parameter, and parameter i uses buffers_[i - 1].
    buffers_.resize(size_t(count_));
}

Statement::~Statement() { sqlite3_finalize(st_); }

static_assert(SQLITE_OK == 0, "Statement::Check takes 0 for a binding that went well");

void Statement::EndRun() {
    // sqlite3_reset keeps the bound values; only the execution state restarts.
    sqlite3_reset(st_);
    stepping_ = false;
}

// This also closes the fingerprint's current row, then the error goes to the caller.
void Statement::Refuse(const Error& e) {
    added_ = 0;  // the run is abandoned; the next value starts another
    if (inserts_) inserts_->EndRow();
    throw e;
}

void Statement::FingerprintInserts(const InsertFingerprint& plan) {
    // This replaces any earlier fingerprint; values bound before this call are not in it.
    inserts_ = std::make_unique<InsertsFingerprint>(plan, count_);
}

std::optional<RowsFingerprint> Statement::TakeFingerprint() { return inserts_ ? inserts_->Take() : std::nullopt; }

void Statement::Fingerprint(int i, const Cell& v) {
    if (inserts_) inserts_->Bound(i, v);
}

void Statement::Fail() {
    added_ = 0;
    c_.Fail();
}

// Text goes through the QString overload so it gets the surrogate check and a per-parameter
// buffer. A zero from Next binds nothing, and a Null value is fingerprinted as a default cell.
Statement& Statement::Add(const Value& v) {
    if (v.kind() == Value::Kind::Text) return Add(v.rawText());
    if (const int i = Next()) {
        Check(BindValue(st_, i, v));
        switch (v.kind()) {
        case Value::Kind::Integer:
            Fingerprint(i, {.kind = Cell::Kind::Integer, .integer = v.rawInteger(), .bytes = {}});
            break;
        case Value::Kind::Real: Fingerprint(i, {.kind = Cell::Kind::Real, .real = v.rawReal(), .bytes = {}}); break;
        default: Fingerprint(i, {});
        }
    }
    return *this;
}

// A lone surrogate is refused before anything is bound, which also clears the count of values
// added.
Statement& Statement::Add(const QString& text) {
    const int i = Next();
    if (!i) return *this;
    if (HasLoneSurrogate(text)) Refuse(LoneSurrogateError(VisibleText(text)));
    // Converted into this parameter's own buffer, which stays until the next run binds it again.
    std::string& b = buffers_[size_t(i - 1)];
    ToUtf8(text, b);
    Check(sqlite3_bind_text(st_, i, b.data(), int(b.size()), SQLITE_STATIC));
    Fingerprint(i, {.kind = Cell::Kind::Text, .bytes = b});
    return *this;
}

// An absent text, like an absent number below, binds NULL through the Value overload.
Statement& Statement::Add(const std::optional<QString>& text) { return text ? Add(*text) : Add(Value()); }

Statement& Statement::Add(const std::optional<long long>& v) { return v ? Add(Value(*v)) : Add(Value()); }

Statement& Statement::Add(const std::optional<double>& v) {
    if (!v) return Add(Value());
    if (const int i = Next()) {
        Check(sqlite3_bind_double(st_, i, *v));
        Fingerprint(i, {.kind = Cell::Kind::Real, .real = *v, .bytes = {}});
    }
    return *this;
}

// The bytes are bound in place with SQLITE_STATIC, so the Utf8Text must stay alive and unchanged
// until the statement has run.
Statement& Statement::Add(const Utf8Text& text) {
    const int i = Next();
    if (!i) return *this;
    if (!text.Valid()) Refuse(LoneSurrogateError(text.Shown()));
    const std::string_view b = text.View();
    Check(sqlite3_bind_text(st_, i, b.data(), int(b.size()), SQLITE_STATIC));
    Fingerprint(i, {.kind = Cell::Kind::Text, .bytes = b});
    return *this;
}

// Length -1 makes SQLite read up to the terminating zero. The pointer is bound as is, so it must
// outlive every run, as a string literal does.
Statement& Statement::AddStatic(const char* latin1) {
    if (const int i = Next()) {
        Check(sqlite3_bind_text(st_, i, latin1, -1, SQLITE_STATIC));
        Fingerprint(i, {.kind = Cell::Kind::Text, .bytes = latin1});
    }
    return *this;
}

Statement& Statement::Add(const Cell& cell) {
    const int i = Next();
    if (!i) return *this;
    const std::string_view b = cell.bytes;
    switch (cell.kind) {
    case Cell::Kind::Null: Check(sqlite3_bind_null(st_, i)); break;
    case Cell::Kind::Integer: Check(sqlite3_bind_int64(st_, i, cell.integer)); break;
    case Cell::Kind::Real: Check(sqlite3_bind_double(st_, i, cell.real)); break;
    // Bytes without an address would bind NULL: an empty text or blob is bound as one.
    case Cell::Kind::Text:
        Check(sqlite3_bind_text(st_, i, b.empty() ? "" : b.data(), int(b.size()), SQLITE_STATIC));
        break;
    case Cell::Kind::Blob:
        Check(b.empty() ? sqlite3_bind_zeroblob(st_, i, 0)
                        : sqlite3_bind_blob(st_, i, b.data(), int(b.size()), SQLITE_STATIC));
        break;
    }
    Fingerprint(i, cell);
    return *this;
}

quint64 Statement::Start() {
    // The count is read and cleared before any check, so even a refused run lets the next one
    // start from the first parameter. For example, a 3-parameter insert given 2 values throws
    // CountError(3, 2).
    const int added = added_;
    added_ = 0;
    // The fingerprint row is closed before the count check; its number is what Run later pairs
    // with the stored row id.
    const quint64 values = inserts_ ? inserts_->EndRow() : 0;
    if (added != count_) throw CountError(count_, size_t(added));
    // Never into a database closed since: the connection may have opened another.
    if (c_.db_ != db_) throw Error(QStringLiteral("数据库未连接。"));
    return values;
}

int Statement::Run() {
    // A Run during an unfinished Step loop first resets the statement.
    if (stepping_) EndRun();
    const quint64 values = Start();
    const int changed = c_.Run(st_, sql_);
    // The new row's id is read right after the run, so it belongs to the values just
    // fingerprinted.
    if (inserts_) inserts_->Stored(values, sqlite3_last_insert_rowid(db_));
    return changed;
}

bool Statement::Step() {
    // The binding checks happen once, on the first Step of a run; later calls only advance.
    if (!stepping_) {
        Start();
        stepping_ = true;
    }
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW) return true;
    // Any result other than a row ends the run.
    stepping_ = false;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(st_);
        return false;
    }
    // The message and extended code are taken before the reset. When the extended code is 0, the
    // step's own result code is reported instead.
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral("\n") + sql_;
    const int code = sqlite3_extended_errcode(db_);
    sqlite3_reset(st_);
    throw Error::FromEngine(code ? code : rc, msg);
}

void Statement::Reset() {
    // Both the execution state and the count of bound values restart, so binding begins again at
    // the first parameter.
    EndRun();
    added_ = 0;
}

}  // namespace qm::db
