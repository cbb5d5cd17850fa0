/*
 * Reads and writes Wage_Info rows for WageTable. Inserts share one lazily prepared statement whose
 * bindings follow InsertColumns, while each update prepares its own. Reads build a select over the
 * twelve read columns with a caller's condition, optionally fingerprinting each row as it is
 * stepped. The writes confined to one month, the inserts and DeleteMonth, report their row counts
 * to the connection through Noted.
 */
#include "core/db/WageTable.h"

#include "core/db/Raw.h"

#include <sqlite3.h>

namespace qm {

namespace {
// A NULL column gives no text, and any other value gives its string form, so a stored integer 1
// gives "1".
std::optional<QString> TextAt(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_NULL) return std::nullopt;
    return db::ColumnValue(st, i).AsString();
}
}  // namespace

namespace {
// kReadCount must equal the number of names here, since ReadRows reads columns 0 to 11 by position
// and fingerprints kReadCount columns.
const char kReadColumns[] = "id, Smon, sNumber, sName, sN1, sN2, sN3, sN4, sN5, sTotal, sFlag, wFlag";
constexpr int kReadCount = 12;
}  // namespace

QStringList WageTable::InsertColumns() {
    return {QStringLiteral("Smon"),   QStringLiteral("sNumber"), QStringLiteral("sName"), QStringLiteral("sN1"),
            QStringLiteral("sN2"),    QStringLiteral("sN3"),     QStringLiteral("sN4"),   QStringLiteral("sN5"),
            QStringLiteral("sTotal"), QStringLiteral("sFlag"),   QStringLiteral("wFlag")};
}

// Each insert column gets one placeholder, so the eleven columns give eleven question marks in the
// values list.
QString WageTable::InsertSql() {
    const QStringList cols = InsertColumns();
    return QStringLiteral("insert into Wage_Info (%1) values (%2)")
        .arg(cols.join(QStringLiteral(", ")), QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
}

QString WageTable::UpdateSql() {
    // There are ten parameters, and Update binds them in exactly this order, with wFlag before
    // sFlag and id last.
    return QStringLiteral(
        "update Wage_Info set sN1=?, sN2=?, sN3=?, sN4=?, sTotal=?, wFlag=?, sFlag=?, sNumber=?, sName=? where id=?");
}

namespace {
// The columns a read returns, in its order: the id first, as a fingerprint of the month covers them.
QStringList ReadColumns() {
    QStringList cols;
    // The names are split at the commas and trimmed, so they match kReadColumns exactly.
    for (const QString& c : QString::fromLatin1(kReadColumns).split(u',')) cols << c.trimmed();
    return cols;
}
}  // namespace

// The month source is given the table, its month column and the read columns.
WageTable::WageTable(db::Connection& c) : db::MonthSource(c, "Wage_Info", "Smon", ReadColumns()), c_(c) {}
WageTable::~WageTable() = default;

db::Statement& WageTable::Inserts() {
    // The statement is prepared on first use and kept, so FingerprintInserts and every later
    // Insert share it.
    if (!insert_) insert_ = std::make_unique<db::Statement>(c_, InsertSql());
    return *insert_;
}

void WageTable::Insert(const WageRecord& r) {
    db::Statement& st = Inserts();
    // There are eleven Adds in InsertColumns order: month, number and name, then the six amounts,
    // then sFlag and wFlag.
    st.Add(r.sMon).Add(r.sNumber).Add(r.sName);
    for (const db::Value* v : {&r.sN1, &r.sN2, &r.sN3, &r.sN4, &r.sN5, &r.sTotal}) st.Add(*v);
    st.Add(r.sFlag).Add(r.wFlag);
    // The rows the run changed are noted against the row's month.
    Noted(r.sMon, st.Run());
}

void WageTable::Insert(const WageSaveRow& r) {
    db::Statement& st = Inserts();
    // The number and name pointers must be set. Their Utf8Text bytes are bound in place, so they
    // must stay alive until the run returns.
    st.Add(r.sMon).Add(*r.sNumber).Add(*r.sName);
    for (const std::optional<double>& v : r.sN) st.Add(v);
    st.Add(db::Value()).Add(std::optional<double>(r.sTotal));  // sN5 is the history import's
    // Flags are bound as the texts "1" or "0".
    st.AddStatic(r.sFlag ? "1" : "0").AddStatic(r.wFlag ? "1" : "0");
    Noted(r.sMon, st.Run());
}

void WageTable::FingerprintInserts() {
    // The plan is built from the insert column list and the read column list.
    Inserts().FingerprintInserts(
        db::PlanInsertFingerprint(c_, QStringLiteral("Wage_Info"), InsertColumns(), ReadColumns()));
}

std::optional<db::RowsFingerprint> WageTable::InsertedFingerprint() {
    // Before the first insert there is no statement, and so no fingerprint.
    return insert_ ? insert_->TakeFingerprint() : std::nullopt;
}

int WageTable::Update(long long id, const WageSaveRow& r) {
    // A fresh statement is made on each call and bound in UpdateSql's order: the four amounts, the
    // total, wFlag, sFlag, number, name, then id.
    db::Statement st(c_, UpdateSql());
    for (const std::optional<double>& v : r.sN) st.Add(v);
    st.Add(std::optional<double>(r.sTotal));
    st.AddStatic(r.wFlag ? "1" : "0").AddStatic(r.sFlag ? "1" : "0");
    st.Add(*r.sNumber).Add(*r.sName).Add(db::Value(id));
    return st.Run();
}

int WageTable::MarkUnlisted(long long id) {
    return c_.Exec(QStringLiteral("update Wage_Info set sFlag='0' where id=?"), {id});
}

int WageTable::AcceptTotal(long long id) {
    // Only a row still at '0' changes, so a missing or already accepted row answers 0.
    return c_.Exec(QStringLiteral("update Wage_Info set wFlag='1' where id=? and wFlag='0'"), {id});
}

int WageTable::DeleteMonth(Month m) {
    return Noted(m, c_.Exec(QStringLiteral("delete from Wage_Info where Smon=?"), {m}));
}

int WageTable::Noted(Month m, int rows) {
    c_.NoteMonthWrites(kTable, m.Number(), rows);
    return rows;
}

int WageTable::DeleteRow(long long id) { return c_.Exec(QStringLiteral("delete from Wage_Info where id=?"), {id}); }

int WageTable::DeleteAll() { return c_.Exec(QStringLiteral("delete from Wage_Info")); }

std::vector<WageRecord> WageTable::ReadWith(const QString& where, Month m, db::RowsFingerprint* fingerprint) {
    // where is appended right after "Smon=?", so it must be empty or begin with " and".
    return ReadRows(QStringLiteral("Smon=?") + where, {m}, fingerprint);
}

std::optional<WageRecord> WageTable::Read(long long id) {
    // The row is looked up by id alone, whatever its month, and the first row returned is taken.
    std::vector<WageRecord> rows = ReadRows(QStringLiteral("id=?"), {id});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::vector<WageRecord> WageTable::ReadRows(const QString& where, const std::vector<db::Value>& values,
                                            db::RowsFingerprint* fingerprint) {
    sqlite3_stmt* st = db::Raw::Prepare(
        c_, QStringLiteral("select %1 from Wage_Info where %2 order by id").arg(QLatin1String(kReadColumns), where));
    db::Raw::Bind(c_, st, values);
    std::vector<WageRecord> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Each row is fingerprinted over all twelve columns before it is decoded.
        if (fingerprint) db::AddFingerprintRow(*fingerprint, st, kReadCount);
        WageRecord r;
        r.id = sqlite3_column_int64(st, 0);
        // A month no month can be (another program's row) is none of the months a list shows.
        r.sMon = Month::Of(sqlite3_column_int(st, 1)).value_or(Month::Start());
        r.sNumber = db::ColumnValue(st, 2).AsString();
        r.sName = db::ColumnValue(st, 3).AsString();
        // Columns 4 to 9 are the six amounts, kept by their kind; columns 10 and 11 are the flags.
        int i = 4;
        for (db::Value* v : {&r.sN1, &r.sN2, &r.sN3, &r.sN4, &r.sN5, &r.sTotal}) *v = db::ColumnValue(st, i++);
        r.sFlag = TextAt(st, 10);
        r.wFlag = TextAt(st, 11);
        rows.push_back(std::move(r));
    }
    // rc holds the step that ended the loop: SQLITE_DONE after the last row, or else an error,
    // raised through Raw::Fail once the statement is reset.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) db::Raw::Fail(c_);
    return rows;
}

std::vector<WageRecord> WageTable::ReadMonth(Month m, db::RowsFingerprint* fingerprint) {
    return ReadWith(QString(), m, fingerprint);
}

void WageTable::StepPeople(Month m, const std::function<void(long long, std::string_view, std::string_view)>& each) {
    // The number and name views come straight from the statement's current row and change at the
    // next Step.
    db::Statement st(c_, QStringLiteral("select id, sNumber, sName from Wage_Info where Smon=? order by id"));
    st.Add(db::Value(m));
    while (st.Step()) each(st.Integer(0), st.Text(1), st.Text(2));
}

std::vector<WageRecord> WageTable::ReadFailed(Month m) {
    // A NULL flag never equals '0' in SQL, so rows without flags do not count as failed.
    return ReadWith(QStringLiteral(" and (sFlag='0' or wFlag='0')"), m);
}

std::optional<int> WageTable::LastMonth() {
    db::Query q(c_);
    // Months come in ascending order, so the last row holds the highest; Eof means no row has a
    // month.
    q.Open(QStringLiteral("select Distinct(Smon) from Wage_Info where Smon is not null order by Smon"));
    if (q.Eof()) return std::nullopt;
    q.Last();
    return int(q.Fields(0).AsInteger());
}

std::optional<db::NumberTwice> WageTable::FirstNumberTwice(Month from, Month to) {
    return db::FirstNumberTwice(c_, "Wage_Info", "Smon", from, to);
}

bool WageTable::HasFailed(Month m) {
    db::Query q(c_);
    // The single count is read at row 0, column 0.
    q.Open(QStringLiteral("select count(*) from Wage_Info where Smon=? and (sFlag='0' or wFlag='0')"), {m});
    return q.ValueAt(0, 0).AsInteger() > 0;
}

}  // namespace qm
