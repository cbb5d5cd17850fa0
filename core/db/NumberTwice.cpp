#include "core/db/NumberTwice.h"

#include "core/base/ByteIndex.h"
#include "core/base/RtlText.h"
#include "core/db/Raw.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qm {

std::optional<NumberRepeat> FindTrimmedNumberTwice(int count, const std::function<QStringView(int)>& numberAt) {
    // Open-addressed slots over the numbers where they stand: no copy and no node per row.
    HashSlots seen;
    seen.Reserve(size_t(std::max(count, 0)));
    struct Seen {
        QStringView number;
        int at;
    };
    std::vector<Seen> numbers;
    numbers.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const QStringView number = numberAt(i);
        if (number.isEmpty()) continue;
        const auto [k, added] =
            seen.Add(HashBytes(reinterpret_cast<const char*>(number.utf16()), size_t(number.size()) * sizeof(char16_t)),
                     [&](std::uint32_t n) { return numbers[n].number == number; });
        if (!added) return NumberRepeat{numbers[k].at, i, number.toString()};
        numbers.push_back({number, i});
    }
    return std::nullopt;
}

std::optional<NumberRepeat> FindNumberTwice(int count, const std::function<QString(int)>& numberAt) {
    std::vector<QString> trimmed;  // kept while the search reads them in place
    trimmed.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) trimmed.push_back(RtlTrim(numberAt(i)));
    return FindTrimmedNumberTwice(count, [&](int i) { return QStringView(trimmed[size_t(i)]); });
}

}  // namespace qm

namespace qm::db {

namespace {

// What one scan of month k found: the first number held twice among the rows stored as k itself
// (what a search ending at k reads), and among the rows from k up to the next month (what a
// search going on past k reads, a row's month being taken whole).
struct MonthAnswer {
    int month;
    long long vouched;  // Connection::MonthWrites of the month when it was scanned
    std::optional<NumberTwice> ending, within;
};

MonthAnswer ScanMonth(Connection& c, const char* table, const char* month, int k) {
    MonthAnswer a{k, c.MonthWrites(table, k), {}, {}};
    // The index holds the month and the number: the scan never reads the table itself, and
    // reads no more of each row than the two.
    Statement scan(c, QStringLiteral("select %2, sNumber from %1 where %2>=? and %2<? and sNumber is not null "
                                     "order by %2, sNumber")
                          .arg(QLatin1String(table), QLatin1String(month)));
    scan.Add(Value(k)).Add(Value(k + 1));
    // The row before: its number (kind and bytes); none before the first.
    Cell number;
    std::string bytes;
    bool twice = false, exact = true;
    while (!twice && scan.Step()) {
        const Cell m = scan.At(0);
        // The rows stored as k itself come first, in the order of the stored months.
        exact = m.kind == Cell::Kind::Integer || (m.kind == Cell::Kind::Real && m.real == double(k));
        const Cell n = scan.At(1);
        twice = number.kind == n.kind && n.bytes == bytes;
        number.kind = n.kind;
        bytes.assign(n.bytes);
    }
    if (!twice) return a;
    // Its first two rows, found by the number as stored: its kind and bytes bound as they are.
    NumberTwice found{k, bytes, {}};
    number.bytes = bytes;
    Statement rows(c, QStringLiteral("select sName from %1 where %2=? and sNumber=? order by id limit 2")
                          .arg(QLatin1String(table), QLatin1String(month)));
    rows.Add(Value(k)).Add(number);
    for (size_t i = 0; i < found.names.size() && rows.Step(); ++i) found.names[i].assign(rows.At(0).bytes);
    if (exact) a.ending = found;
    a.within = std::move(found);
    return a;
}

// What was written to a table through a connection, counted when its answers were last looked at.
struct WriteCounts {
    long long dataVersion = -1, schemaVersion = -1;  // another connection's commits; schema changes
    long long unreported = 0;                        // changes the engine reported by no row (a table emptied at once)
    long long rows = 0, vouched = 0;                 // rows written to the table; those a gateway placed in a month
};

long long Pragma(Connection& c, const QString& sql) {
    sqlite3_stmt* st = Raw::Prepare(c, sql);
    const long long v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_reset(st);
    return v;
}

WriteCounts CountsOf(Connection& c, const char* table) {
    return {Pragma(c, QStringLiteral("pragma data_version")), Pragma(c, QStringLiteral("pragma schema_version")),
            c.TotalChanges() - c.RowWrites(), c.RowWrites(table), c.MonthWrites(table)};
}

// The answers kept for one table of one opening of a connection, month by month. They are sound:
// a month's rows (those from k up to k + 1) differ from when it was scanned only through
//  - a commit of another connection or program, or a change of the schema: both pragmas change,
//    and every answer goes;
//  - a write through this connection: each row the engine reports with its table (RowWrites),
//    the others (a table emptied at once) in the total changes alone. While the rows written to
//    the table are all rows a gateway vouched for (MonthWrites) and nothing went unreported, each
//    of them held its month k, a whole number, before and after the write, so that only months
//    whose vouched count moved may differ; otherwise every answer goes.
// A rollback puts rows back without a word, but only rows written, and so counted, since it began;
// what was found inside a transaction is not kept.
struct TableAnswers {
    long long opening;
    std::string table;
    WriteCounts at;
    std::vector<MonthAnswer> months;
};
constexpr size_t kTablesKept = 8;
thread_local std::vector<TableAnswers> kept;

TableAnswers& AnswersOf(Connection& c, const char* table) {
    const WriteCounts now = CountsOf(c, table);
    const auto same = [&](const TableAnswers& t) {
        return t.opening == c.Openings() && qstricmp(t.table.c_str(), table) == 0;
    };
    auto t = std::find_if(kept.begin(), kept.end(), same);
    if (t == kept.end()) {
        if (kept.size() == kTablesKept) kept.erase(kept.begin());
        kept.push_back({c.Openings(), table, now, {}});
        return kept.back();
    }
    const WriteCounts& then = t->at;
    if (now.dataVersion != then.dataVersion || now.schemaVersion != then.schemaVersion ||
        now.unreported != then.unreported || now.rows - then.rows != now.vouched - then.vouched)
        t->months.clear();
    else
        std::erase_if(t->months, [&](const MonthAnswer& a) { return a.vouched != c.MonthWrites(table, a.month); });
    t->at = now;
    return *t;
}

}  // namespace

std::optional<NumberTwice> FirstNumberTwice(Connection& c, const char* table, const char* month, Month from, Month to) {
    if (!c.IsOpen()) throw Error(QStringLiteral("数据库未连接。"));
    // Inside a transaction nothing found is kept: a rollback takes back without a word what the
    // scans read.
    std::vector<MonthAnswer> unkept;
    std::vector<MonthAnswer>& months = c.InTransaction() ? unkept : AnswersOf(c, table).months;
    for (int k = from.Number(); k <= to.Number(); ++k) {
        auto a = std::find_if(months.begin(), months.end(), [&](const MonthAnswer& m) { return m.month == k; });
        if (a == months.end()) {
            months.push_back(ScanMonth(c, table, month, k));
            a = months.end() - 1;
        }
        if (const std::optional<NumberTwice>& found = k == to.Number() ? a->ending : a->within) return found;
    }
    return std::nullopt;
}

}  // namespace qm::db
