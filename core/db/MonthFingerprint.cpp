/*
 * Guards a save of a month of a table against rows written since the sheet was loaded. MonthSource
 * reads a month's rows into a RowsFingerprint, counts them and names a person by row id. StampOf
 * and MarkMonth take cheap marks of the connection, so that the month is read again only when
 * something may have been written. MonthLoad keeps what a load read. CheckReplace throws
 * MonthNotLoaded when the sheet holds fewer rows than it was given or the month now differs, and
 * LoadIsCurrent answers the same without throwing.
 */
#include "core/db/MonthFingerprint.h"

#include "core/base/TextCheck.h"
#include "core/db/Raw.h"

#include <sqlite3.h>

namespace qm::db {

QString PersonWords(const QString& name, const QString& number) {
    return QuotedText(name) + QStringLiteral("（姓名编号") + QuotedText(number) + QStringLiteral("）");
}

// The texts are built once. Table and column names come from the program's own strings, and the
// month is bound; columns_ tells AddFingerprintRow how many columns each row has.
MonthSource::MonthSource(Connection& c, const char* table, const char* monthColumn, QStringList columns)
    : source_(c),
      table_(QLatin1String(table)),
      fingerprintSql_(
          QStringLiteral("select %1 from %2 where %3=?").arg(columns.join(u','), table_, QLatin1String(monthColumn))),
      countSql_(QStringLiteral("select count(*) from %1 where %2=?").arg(table_, QLatin1String(monthColumn))),
      columns_(int(columns.size())) {}

RowsFingerprint MonthSource::FingerprintMonth(Month m) {
    sqlite3_stmt* st = Raw::Prepare(source_, fingerprintSql_);
    Raw::Bind(source_, st, {m});
    RowsFingerprint fingerprint;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) AddFingerprintRow(fingerprint, st, columns_);
    // Reset before the check, so the cached statement is ready again even when the step failed.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) Raw::Fail(source_);
    return fingerprint;
}

// Empty when no row has that id any more.
QString MonthSource::PersonOf(long long id) {
    Query q(source_);
    q.Open(QStringLiteral("select sName, sNumber from %1 where id=?").arg(table_), {id});
    if (q.Eof()) return {};
    return PersonWords(q.Fields(0).AsString(), q.Fields(1).AsString());
}

long long MonthSource::CountMonth(Month m) {
    Query q(source_);
    q.Open(countSql_, {m});
    return q.Fields(0).AsInteger();
}

WriteStamp StampOf(Connection& c) {
    if (!c.IsOpen()) return {};
    sqlite3_stmt* st = Raw::Prepare(c, QStringLiteral("pragma data_version"));
    long long version = -1;
    if (sqlite3_step(st) == SQLITE_ROW) version = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    return {c.Openings(), c.TotalChanges(), version};
}

WriteStamp StampOf(Connection& c, std::initializer_list<std::string_view> tables) {
    WriteStamp s = StampOf(c);
    // The rows written to the tables, and every change the engine did not report row by row (a
    // table emptied at once), which may have been one of them.
    s.changes -= c.RowWrites();
    for (const std::string_view t : tables) s.changes += c.RowWrites(t);
    return s;
}

namespace {
long long Pragma(Connection& c, const QString& sql) {
    sqlite3_stmt* st = Raw::Prepare(c, sql);
    const long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    return v;
}
}  // namespace

// A closed connection or one inside a transaction gets the default mark.
MonthMark MarkMonth(Connection& c, std::string_view table, long long month) {
    if (!c.IsOpen() || c.InTransaction()) return {};
    return {c.Openings(),
            Pragma(c, QStringLiteral("pragma data_version")),
            Pragma(c, QStringLiteral("pragma schema_version")),
            c.TotalChanges() - c.RowWrites(),
            c.RowWrites(table),
            c.MonthWrites(table),
            c.MonthWrites(table, month)};
}

// Example: rows 5 and vouched 5 then, rows 9 and vouched 9 now, monthRows equal: the 4 writes were
// each vouched to other months, so this month is as it was.
bool MonthUnchanged(const MonthMark& then, const MonthMark& now) {
    return then.opening >= 0 && then.opening == now.opening && then.dataVersion == now.dataVersion &&
           then.schemaVersion == now.schemaVersion && then.unreported == now.unreported &&
           now.rows - then.rows == now.vouched - then.vouched && then.monthRows == now.monthRows;
}

void MonthLoad::Loaded(Month m, const RowsFingerprint& read, const WriteStamp& before, long long rowsHeld) {
    month = m;
    fingerprint = read;
    stamp = before;
    // given is the rows read; held is what the sheet kept, which CheckReplace compares with it.
    given = read.rows;
    held = rowsHeld;
}

void MonthLoad::Filled(long long count, long long rowsHeld) {
    given = count;
    held = rowsHeld;
}

MonthNotLoaded::MonthNotLoaded(Kind kind, long long a, long long b, QString change)
    : std::runtime_error(kind == Kind::Cut ? "the sheet does not hold every row it was given"
                                           : "the month changed since the sheet was loaded"),
      kind_(kind),
      a_(a),
      b_(b),
      change_(std::move(change)) {}

// For Cut, a_ rows were read and b_ held: 120 read and 100 held names 20 rows a save would delete.
QString MonthNotLoaded::Message(const QString& what) const {
    const QString kept = QStringLiteral("\n没有保存任何内容，表格中的行保持不变。");
    if (kind_ == Kind::Cut)
        return QStringLiteral("表格读入的%1行中只装下了%2行，保存会删去%3中没有装下的%4行。")
                   .arg(a_)
                   .arg(b_)
                   .arg(what)
                   .arg(a_ - b_) +
               kept;
    // Equal counts say nothing: then the first row that differs is named alone.
    QString how = a_ == b_ && !change_.isEmpty() ? change_ : QStringLiteral("读入时%1行，现有%2行").arg(a_).arg(b_);
    // Counts that differ are shown first, and the first change follows them.
    if (a_ != b_ && !change_.isEmpty()) how += QStringLiteral("；") + change_;
    return QStringLiteral("%1在表格读入后已被改动（%2），保存会删去或覆盖这些改动。").arg(what, how) + kept +
           QStringLiteral("请重新打开本表，核对后再修改、保存。");
}

RowNotLoaded::RowNotLoaded(Kind kind, QString person, int row)
    : std::runtime_error("a row the list would write is no longer stored as it was read"),
      kind_(kind),
      person_(std::move(person)),
      row_(row) {}

QString RowNotLoaded::Question(const QString& what) const {
    QString happened;
    switch (kind_) {
    case Kind::Changed:
        happened = person_ + QStringLiteral("的数据在本表读入后已在库中改动，保存会覆盖别处所做的修改");
        break;
    case Kind::Removed: happened = person_ + QStringLiteral("在本表读入后已从库中删去"); break;
    case Kind::StoredAgain:
        happened = what + QStringLiteral("在本表读入后已在库中改动（已在别处重新保存），") + person_ +
                   QStringLiteral("已不是本表读入的那一条记录");
        break;
    }
    return happened + QStringLiteral(
                          "。\n本次没有保存任何内容，库中的数据没有改变。\n"
                          "是否放弃本表未保存的修改，重新显示库中的错误信息？");
}

namespace {

// What differs first between the month as loaded and as it is now, in words.
QString ChangeText(const RowsFingerprint& then, const RowsFingerprint& now, MonthSource& source) {
    const std::optional<RowChange> c = FirstChange(then, now);
    if (!c) return {};
    // loadedAt counts from 0; the message counts people from 1.
    if (c->kind == RowChange::Kind::Removed) return QStringLiteral("读入时的第%1人已从库中删去").arg(c->loadedAt + 1);
    const QString who = source.PersonOf(c->id);
    // A person no longer found leaves the whole text empty, so the message falls back to the
    // counts alone.
    if (who.isEmpty()) return {};
    return c->kind == RowChange::Kind::Added ? QStringLiteral("库中新增了") + who
                                             : who + QStringLiteral("的数据已被改动");
}

// The month's fingerprint now, when it may differ from what the sheet was loaded from; none when
// the sheet's load is the month as stored.
std::optional<RowsFingerprint> Rescan(Connection& c, const MonthLoad& load, Month m, MonthSource& source) {
    // The month is read again unless the load was of this month and the stamp shows nothing
    // written since.
    if (load.month == m && load.stamp == StampOf(c)) return std::nullopt;  // nothing written since the load
    return source.FingerprintMonth(m);
}

}  // namespace

// The Cut test comes first and needs no read of the database.
void CheckReplace(Connection& c, const MonthLoad& load, Month m, MonthSource& source) {
    if (load.held < load.given) throw MonthNotLoaded(MonthNotLoaded::Kind::Cut, load.given, load.held);
    const std::optional<RowsFingerprint> now = Rescan(c, load, m, source);
    if (!now) return;
    // A sheet loaded from another month is compared with the default fingerprint, whose row count
    // the message then reports as read.
    const RowsFingerprint want = load.month == m ? load.fingerprint : RowsFingerprint{};
    if (*now != want)
        throw MonthNotLoaded(MonthNotLoaded::Kind::Changed, want.rows, now->rows, ChangeText(want, *now, source));
}

// The same tests as CheckReplace, with false for each case it throws.
bool LoadIsCurrent(Connection& c, const MonthLoad& load, Month m, MonthSource& source) {
    if (load.held < load.given) return false;
    const std::optional<RowsFingerprint> now = Rescan(c, load, m, source);
    return !now || *now == (load.month == m ? load.fingerprint : RowsFingerprint{});
}

}  // namespace qm::db
