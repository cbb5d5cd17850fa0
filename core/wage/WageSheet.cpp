#include "core/wage/WageSheet.h"

#include "core/base/Progress.h"
#include "core/base/RtlText.h"
#include "core/base/TextCheck.h"
#include "core/base/UiService.h"
#include "core/db/Db.h"
#include "core/db/Errors.h"
#include "core/db/MonthReplace.h"
#include "core/db/NumberTwice.h"
#include "core/db/StaffTable.h"
#include "core/db/WageTable.h"
#include "core/sheet/SheetBook.h"

#include <algorithm>

namespace qm {
namespace {

// The sheet's columns the load clears, from row 2 to its last row.
constexpr int kLastClearedCol = 15;

}  // namespace

void MarkCells(TSheetBook& book, int row, int col1, int col2) {
    book.SetSelection(row, col1, row, col2);
    book.SetPattern(TSheetBook::kMarkPattern, 200, 255);
}

void UnmarkCells(TSheetBook& book, int row, int col1, int col2) {
    book.ClearRange(row, col1, row, col2, TSheetBook::ClearFormats);
}

int CountWageLines(const TSheetBook& book) {
    int r = kWageFirstRow;
    while (r <= book.MaxRow() && !book.GetCellText(r, wagecol::Name).isEmpty()) ++r;
    return r - kWageFirstRow;
}

void ReadWageLine(const TSheetBook& book, int row, WageLine& line) {
    line.number = book.GetCellText(row, wagecol::Number);
    line.name = book.GetCellText(row, wagecol::Name);
    for (int k = 0; k < 4; ++k) line.amounts[size_t(k)] = book.GetCellText(row, wagecol::N1 + k);
}

QString WageCountText(int n) { return QStringLiteral("共") + QString::number(n) + QStringLiteral("条"); }

void TellWage(UiService& ui, const QString& text) { ui.MessageDlg(text, DlgKind::Confirmation, DlgButtons::Ok); }

WageSaveRow StoredRow(const WageCheck& c, Month m) {
    WageSaveRow rec;
    rec.sMon = m;
    rec.sNumber = &c.numberUtf8;
    rec.sName = &c.nameUtf8;
    rec.sTotal = c.total;
    rec.sN = c.n;
    rec.sFlag = c.sFlag;
    rec.wFlag = c.wFlag;
    return rec;
}

void PaintCheckedRow(TSheetBook& book, int r, const WageCheck& c, WagePainting how) {
    book.SetCellText(r, wagecol::Total, c.totalText);
    if (how == WagePainting::Sheet) {
        book.SetCellText(r, wagecol::Name, c.name);
        // An amount rounded to the ten-thousandth shows as it was stored and summed.
        for (size_t k = 0; k < c.rounded.size(); ++k)
            if (c.rounded[k]) book.SetCellText(r, wagecol::N1 + int(k), db::Value(*c.n[k]).AsString());
    }
    UnmarkCells(book, r, wagecol::N1, wagecol::N4);
    if (how == WagePainting::ErrorList && !c.n[0]) MarkCells(book, r, wagecol::N1, wagecol::N1);  // no basic wage
    if (c.sFlag)
        UnmarkCells(book, r, 1, 2);
    else if (c.listed) {
        UnmarkCells(book, r, 1, 1);
        MarkCells(book, r, 2, 2);
    } else
        MarkCells(book, r, 1, 2);
    if (c.wFlag)
        UnmarkCells(book, r, wagecol::Total, wagecol::Total);
    else
        MarkCells(book, r, wagecol::Total, wagecol::Total);
}

QString WageNumberTwiceMessage(Month month, const QString& name, const QString& number, const QString& holder) {
    return QStringLiteral(
               "%1的姓名编号%2在%3月工资中已由%4使用，同一月的工资中姓名编号不能重复，"
               "否则报表会把该编号的工资统计两次，请核实！\n本次未保存，已保存的数据没有改变。")
        .arg(QuotedText(RtlTrim(name)), QuotedText(RtlTrim(number)), month.Text(), QuotedText(RtlTrim(holder)));
}

WageSheet::WageSheet(AppContext& ctx, TSheetBook& book, qm::Month month)
    : ctx_(ctx), book_(book), month_(month), edits_(book) {}

WageSheet::~WageSheet() = default;

std::optional<int> WageSheet::Load() {
    book_.BeginUpdate();
    book_.ClearRange(kWageFirstRow, 1, book_.MaxRow(), kLastClearedCol, TSheetBook::ClearAll);
    const db::WriteStamp before = SheetEdits::BeginLoad(ctx_.db);
    db::RowsFingerprint fingerprint;
    // A month above the last one with wages has none to show. One that holds wages all the same
    // (another program stored them after the menus were made) shows them: the sheet's save
    // replaces the month, so it must have shown what it replaces.
    const std::vector<WageRecord> rows = WageTable(ctx_.db).ReadMonth(month_, &fingerprint);
    std::optional<int> count;
    if (month_ <= ctx_.state.MaxWageMonth || !rows.empty()) {
        for (size_t i = 0; i < rows.size(); ++i) {
            const WageRecord& w = rows[i];
            const int r = int(i) + kWageFirstRow;
            book_.SetCellText(r, 1, w.sNumber);
            book_.SetCellText(r, 2, w.sName);
            int c = 3;
            for (const db::Value* v : {&w.sN1, &w.sN2, &w.sN3, &w.sN4, &w.sTotal})
                book_.SetCellText(r, c++, v->AsString());
            if (w.sFlag == QStringLiteral("0")) MarkCells(book_, r, 1, 2);
            if (w.wFlag == QStringLiteral("0") && !WageLimits{}.StoredInRange(w.sTotal))
                MarkCells(book_, r, wagecol::Total, wagecol::Total);
        }
        count = int(rows.size());
    }
    edits_.EndLoad(month_, fingerprint, before, std::clamp<long long>(book_.MaxRow() - 1, 0, (long long)rows.size()));
    book_.SetSelection(1, 1, 1, 1);
    book_.EndUpdate();
    return count;
}

std::optional<int> WageSheet::ImportRoster() {
    // Yes gives every typed amount up: No is the default.
    if (!RtlTrim(book_.GetCellText(kWageFirstRow, wagecol::Number)).isEmpty() &&
        !ctx_.ui.AskYesNoDefaultNo(QStringLiteral("导入名单将覆盖上面显示名单，是否继续？")))
        return std::nullopt;
    StaffTable staff(ctx_.db);
    const db::MonthMark mark = staff.MarkMonth(month_);  // before the read: a write during it counts as later
    const std::vector<std::pair<QString, QString>> people = staff.ReadPeople(month_);
    const int n = int(people.size());
    // The list just read is the roster the save audits against, as long as it stays unchanged:
    // its rows in id order, so that the first row of a number names it.
    roster_.emplace();
    for (const auto& [number, name] : people) roster_->Add(number, name);
    rosterMark_ = mark;
    {
        book_.BeginUpdate();
        book_.ClearRange(kWageFirstRow, 1, book_.MaxRow(), 8, TSheetBook::ClearContents);  // the marks stay
        for (int i = 0; i < n; ++i) {
            book_.SetCellText(i + kWageFirstRow, wagecol::Number, people[size_t(i)].first);
            book_.SetCellText(i + kWageFirstRow, wagecol::Name, people[size_t(i)].second);
        }
        book_.EndUpdate();
    }
    edits_.Filled(n, std::clamp(book_.MaxRow() - 1, 0, n));
    TellWage(ctx_.ui, QStringLiteral("导入成功，共计") + QString::number(n) + QStringLiteral("人."));
    return n;
}

const WageRoster& WageSheet::Roster(int expected) {
    StaffTable staff(ctx_.db);
    const db::MonthMark now = staff.MarkMonth(month_);
    if (!roster_ || !db::MonthUnchanged(rosterMark_, now)) {
        roster_.reset();
        roster_ = WageRoster::Load(ctx_.db, month_, expected);
        rosterMark_ = now;
    }
    return *roster_;
}

// Whatever a save comes to, the menus follow the stored months and the bar is reset; a save that
// stored the month does both itself, around its boxes.
struct WageSheet::SaveEnd {
    AppContext& ctx;
    bool refresh = true;  // not while another program holds the database: nothing changed
    bool done = false;
    // A destructor must not throw: a failing refresh is shown, never left to end the program.
    ~SaveEnd() {
        if (done) return;
        try {
            if (ctx.main && refresh) ctx.main->RefreshMonthMenus();
        } catch (...) {
            ShowCurrentException(ctx.ui);
        }
        ctx.pb.SetPosition(100);
        ctx.pb.SetPosition(0);
    }
};

SheetSave WageSheet::Save() {
    ctx_.pb.SetPosition(2);
    SaveEnd end{ctx_};
    SaveRows rows;
    std::optional<SheetSave> stopped = ReadForSave(rows, end);
    if (!stopped) stopped = Check(rows);
    if (!stopped) stopped = Store(rows, end);
    if (stopped) return *stopped;
    end.done = true;
    return Paint(rows);
}

std::optional<SheetSave> WageSheet::ReadForSave(SaveRows& rows, SaveEnd& end) {
    rows.count = CountWageLines(book_);
    const int stop = rows.count + kWageFirstRow;
    rows.left = book_.FilledRowsFrom(stop, wagecol::Number, wagecol::N4);
    long long stored = 0;  // asked only when rows would be left out
    try {
        if (rows.left > 0) stored = WageTable(ctx_.db).CountMonth(month_);
        rows.roster = &Roster(rows.count);
    } catch (const db::Error& e) {
        end.refresh = !e.Locked();
        TellWage(ctx_.ui, WageRowFailedMessage(0, WageDbFailureText(e)));
        return SheetSave::Failed;
    }
    // Filled rows below the first empty name would be left out without a word: ask first.
    if (rows.left > 0 && !AskLeaveRowsOut(ctx_.ui, book_, stop, wagecol::Name, WageShownRow(stop), rows.left,
                                          rows.count, month_.Text() + QStringLiteral("月工资"), stored))
        return SheetSave::Cancelled;
    return std::nullopt;
}

std::optional<SheetSave> WageSheet::Check(SaveRows& rows) {
    const WageAudit audit(*rows.roster);
    rows.checks.reserve(size_t(rows.count));
    // Each row is read as it is checked: the rows' texts are not copied aside first. Its number is
    // looked for among the rows before it while it is at hand (a number on two rows is refused),
    // a listed number by its place in the roster.
    NumberRepeats repeats(rows.count);
    WageLine line;
    for (int i = 0; i < rows.count; ++i) {
        const int r = i + kWageFirstRow;
        ReadWageLine(book_, r, line);
        rows.checks.push_back(audit.Check(line));
        repeats.Add(i, rows.checks.back().number, rows.checks.back().listedAt);
        if (const int bad = rows.checks.back().badColumn) {
            // Refused before anything is written: the stored month stays as it was.
            MarkCells(book_, r, bad, bad);
            book_.GoTo(r, bad);
            TellWage(ctx_.ui, WageNotNumberMessage(r, WageColumnHeader(bad), line.amounts[size_t(bad - wagecol::N1)]));
            return SheetSave::BadNumbers;
        }
    }
    // One number on two rows would count its wages twice in every report: refused, naming both.
    if (const std::optional<NumberRepeat>& twice = repeats.First()) {
        const int r = twice->second + kWageFirstRow;
        book_.GoTo(r, wagecol::Number);
        ctx_.ui.RefuseSave(WageNumberTwiceMessage(month_, rows.checks[size_t(twice->second)].name, twice->number,
                                                  rows.checks[size_t(twice->first)].name));
        return SheetSave::Refused;
    }
    return std::nullopt;
}

std::optional<SheetSave> WageSheet::Store(const SaveRows& rows, SaveEnd& end) {
    // The sheet row being written when a statement fails; none for the delete and the commit.
    int failedRow = 0;
    try {
        WageTable table(ctx_.db);
        db::ReplaceMonth(ctx_.db, table, month_, edits_.Load(), {}, [&] {
            const size_t n = rows.checks.size();
            for (size_t at = 0; at < n; ++at) {
                failedRow = int(at) + kWageFirstRow;
                table.Insert(StoredRow(rows.checks[at], month_));
                if ((at & 1023) == 0) ctx_.pb.SetPosition(2 + int(at * 90 / n));
            }
            failedRow = 0;
        });
    } catch (const db::MonthNotLoaded& e) {
        end.refresh = false;
        ctx_.ui.RefuseSave(e.Message(month_.Text() + QStringLiteral("月工资")));
        return SheetSave::Refused;
    } catch (const db::Error& e) {
        end.refresh = !e.Locked();
        TellWage(ctx_.ui, WageRowFailedMessage(e.Locked() ? 0 : failedRow, WageDbFailureText(e)));
        return SheetSave::Failed;
    }
    return std::nullopt;
}

SheetSave WageSheet::Paint(const SaveRows& rows) {
    QStringList rosterFailed;
    bool limitFailed = false;
    {
        const SheetRange current = book_.Selection();  // the marks move the selection, not the person
        book_.BeginUpdate();
        for (size_t i = 0; i < rows.checks.size(); ++i) {
            PaintCheckedRow(book_, int(i) + kWageFirstRow, rows.checks[i], WagePainting::Sheet);
            if (!rows.checks[i].sFlag) rosterFailed << rows.checks[i].number;
            if (!rows.checks[i].wFlag) limitFailed = true;
        }
        book_.SetSelection(current);
        book_.EndUpdate();
    }
    // Rows left out below an empty name are still the person's unsaved work.
    edits_.Saved(rows.left > 0);

    // The month is stored: the boxes that tell so find the bar full.
    ctx_.pb.SetPosition(100);
    if (!rosterFailed.isEmpty()) TellWage(ctx_.ui, WageRosterMessage(rosterFailed));
    if (limitFailed) TellWage(ctx_.ui, WageLimitMessage());
    if (ctx_.main) ctx_.main->RefreshMonthMenus();
    TellWage(ctx_.ui, WageSavedMessage(month_, int(rows.checks.size())));
    ctx_.pb.SetPosition(0);
    return rosterFailed.isEmpty() && !limitFailed ? SheetSave::Saved : SheetSave::SavedWithErrors;
}

bool WageSheet::HasErrors() const { return WageTable(ctx_.db).HasFailed(month_); }

}  // namespace qm
