#include "core/db/NumberTwice.h"

#include "core/base/RtlText.h"
#include "core/db/MonthFingerprint.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qm {

NumberRepeats::NumberRepeats(int expected) {
    seen_.Reserve(size_t(std::max(expected, 0)));
    numbers_.reserve(size_t(std::max(expected, 0)));
}

void NumberRepeats::Add(int at, QStringView number) {
    if (first_ || number.isEmpty()) return;
    // Open-addressed slots over the numbers where they stand: no copy and no node per row.
    const auto [k, added] =
        seen_.Add(HashBytes(reinterpret_cast<const char*>(number.utf16()), size_t(number.size()) * sizeof(char16_t)),
                  [&](std::uint32_t n) { return numbers_[n].number == number; });
    if (added)
        numbers_.push_back({number, at});
    else
        first_ = NumberRepeat{numbers_[k].at, at, number.toString()};
}

void NumberRepeats::Add(int at, QStringView number, std::uint32_t listed) {
    if (listed == ByteIndex::kNone) return Add(at, number);
    if (first_ || number.isEmpty()) return;
    if (listed >= listedAt_.size()) listedAt_.resize(std::max<size_t>(listed + 1, 2 * listedAt_.size()), -1);
    int& first = listedAt_[listed];
    if (first < 0)
        first = at;
    else
        first_ = NumberRepeat{first, at, number.toString()};
}

std::optional<NumberRepeat> FindNumberTwice(int count, const std::function<QString(int)>& numberAt) {
    std::vector<QString> trimmed;  // kept while the search reads them in place
    trimmed.reserve(size_t(std::max(count, 0)));
    NumberRepeats repeats(count);
    for (int i = 0; i < count && !repeats.First(); ++i) {
        trimmed.push_back(RtlTrim(numberAt(i)));
        repeats.Add(i, trimmed.back());
    }
    return repeats.First();
}

}  // namespace qm

namespace qm::db {

namespace {

// What one scan of month k found: the first number held twice among the rows stored as k itself
// (what a search ending at k reads), and among the rows from k up to the next month (what a
// search going on past k reads, a row's month being taken whole); and the month's mark then.
struct MonthAnswer {
    int month;
    MonthMark mark;
    std::optional<NumberTwice> ending, within;
};

MonthAnswer ScanMonth(Connection& c, const char* table, const char* month, int k, const MonthMark& mark) {
    MonthAnswer a{k, mark, {}, {}};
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

// The answers kept for one table of one opening of a connection, month by month, each standing
// while its month is unchanged (MonthUnchanged).
struct TableAnswers {
    long long opening;
    std::string table;
    std::vector<MonthAnswer> months;
};
constexpr size_t kTablesKept = 8;
thread_local std::vector<TableAnswers> kept;

std::vector<MonthAnswer>& AnswersOf(Connection& c, const char* table) {
    const auto same = [&](const TableAnswers& t) {
        return t.opening == c.Openings() && qstricmp(t.table.c_str(), table) == 0;
    };
    if (const auto t = std::find_if(kept.begin(), kept.end(), same); t != kept.end()) return t->months;
    if (kept.size() == kTablesKept) kept.erase(kept.begin());
    kept.push_back({c.Openings(), table, {}});
    return kept.back().months;
}

}  // namespace

std::optional<NumberTwice> FirstNumberTwice(Connection& c, const char* table, const char* month, Month from, Month to) {
    if (!c.IsOpen()) throw Error(QStringLiteral("数据库未连接。"));
    std::vector<MonthAnswer>& months = AnswersOf(c, table);
    // The table's part of the marks is read once; each month then adds its own vouched rows.
    const MonthMark base = MarkMonth(c, table, Month::kFirst);
    for (int k = from.Number(); k <= to.Number(); ++k) {
        MonthMark now = base;
        now.monthRows = c.MonthWrites(table, k);
        auto a = std::find_if(months.begin(), months.end(), [&](const MonthAnswer& m) { return m.month == k; });
        if (a != months.end() && !MonthUnchanged(a->mark, now)) *a = ScanMonth(c, table, month, k, now);
        if (a == months.end()) {
            months.push_back(ScanMonth(c, table, month, k, now));
            a = months.end() - 1;
        }
        if (const std::optional<NumberTwice>& found = k == to.Number() ? a->ending : a->within) return found;
    }
    return std::nullopt;
}

}  // namespace qm::db
