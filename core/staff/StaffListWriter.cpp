#include "core/staff/StaffListWriter.h"

#include "core/base/ByteIndex.h"
#include "core/base/Progress.h"
#include "core/base/RtlText.h"
#include "core/base/TextCheck.h"
#include "core/base/UiService.h"
#include "core/db/MonthReplace.h"
#include "core/db/NumberTwice.h"
#include "core/db/WriteBack.h"
#include "core/sheet/SheetBook.h"
#include "core/staff/StaffValues.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>

namespace qm {

namespace {

QString FailureMessage(int row, const QString& name, const QString& reason) {
    if (row <= 0) return QStringLiteral("保存失败：%1\n已保存的数据没有改变。").arg(reason);
    return QStringLiteral("保存失败：%1：%2\n已保存的数据没有改变。").arg(RowWords(StaffShownRow(row), name), reason);
}

}  // namespace

SaveFailure::SaveFailure(int row, QString name, QString reason)
    : SaveFailed(row, FailureMessage(row, name, reason)), name_(std::move(name)), reason_(std::move(reason)) {}

QString WrongSaveReport::Note(const CellReader& cell) const {
    QStringList lines;
    const auto row = [&](int r) { return RowWords(StaffShownRow(r), CleanName(cell(r, 1))); };
    for (int r : noIdRows)
        lines << row(r) + QStringLiteral("是在本表中插入的行，不在数据库中，未保存；请在原名单中添加。");
    for (int r : notFound) lines << row(r) + QStringLiteral("不是本表读入的行，未保存。");
    return FirstLines(lines);
}

namespace {

StoredText TextOrNull(const QString& s) { return RtlTrim(s).isEmpty() ? StoredText() : StoredText(s); }

// The row's flag; a row the checks gave none fails.
QString FlagOf(const StaffListWriter::Rows& rows, int row) {
    const size_t i = size_t(row - rows.firstRow);
    return i < rows.flags.size() ? rows.flags[i] : QStringLiteral("0");
}

}  // namespace

std::optional<QString> StaffListWriter::Convert(const Rows& rows, int row, StaffRecord& rec) const {
    const CellReader& cell = rows.cell;
    rec.sName = CleanName(cell(row, 1));
    rec.sNumber = RtlTrim(cell(row, 2));
    rec.sBirth = TextOrNull(cell(row, 6));
    for (int col : {kWorksCol, kWorkCol}) {
        // The save flow refuses work years that are no number first (SaveStaffSheet); the writer
        // refuses them all the same, so that no caller can store text in a number column.
        const auto v = staffvalue::WorkYears(cell(row, col));
        if (!v) return QStringLiteral("“%1”不是数字").arg(staffvalue::ColumnName(col));
        (col == kWorksCol ? rec.sWorks : rec.sWork) = *v;
    }
    for (int i = 0; i < kStaffAttrCount; ++i) {
        const StaffAttr a = StaffAttr(i);
        if (!Stores(columns_, a)) continue;
        // A blank text is null, and so is its code, whatever the code cell holds.
        rec.Text(a) = TextOrNull(cell(row, SheetColOf(a)));
        rec.Code(a).reset();
        const QString code = RtlTrim(cell(row, CodeColOf(a)));
        if (!rec.Text(a) || code.isEmpty()) continue;
        const std::optional<int> v = RtlStrToInt(code);
        if (!v) return QStringLiteral("“%1”的代码无效").arg(QString::fromUtf8(AttrRow(a).caption));
        rec.Code(a) = *v;
    }
    rec.sIsok = FlagOf(rows, row);
    return std::nullopt;
}

void StaffListWriter::RefuseNumberOnTwoRows(const Rows& rows) const {
    const CellReader& cell = rows.cell;
    if (const auto twice = FindNumberTwice(std::max(0, rows.lastRow - rows.firstRow + 1),
                                           [&](int i) { return cell(rows.firstRow + i, 2); })) {
        const int at = rows.firstRow + twice->second;
        throw staffvalue::NumberTaken(
            at, staffvalue::NumberTwiceText(cell(at, 1), twice->number, cell(rows.firstRow + twice->first, 1), month_));
    }
}

void StaffListWriter::Replace(const Rows& rows, db::MonthLoad& loaded, Progress* pb) {
    // Two rows of one number would count each wage row of it twice.
    RefuseNumberOnTwoRows(rows);
    const int count = std::max(rows.lastRow - rows.firstRow + 1, 1);
    int row = 0;
    StaffRecord rec;
    rec.sMon = month_;
    try {
        StaffTable table(c_, columns_);
        // The sheets show no duty: each number keeps the one its replaced row had (the first row of a number wins).
        ByteMap duty;
        std::string numberSpare, dutySpare;
        const auto keepDuties = [&] {
            table.StepDuties(month_, [&](long long id, std::string_view number, std::string_view gw) {
                duty.Put(db::TrimBlankBytes(db::AsRead(number, numberSpare)), db::AsRead(gw, dutySpare), id);
            });
        };
        const auto insert = [&] {
            for (row = rows.firstRow; row <= rows.lastRow; ++row) {
                if (const std::optional<QString> bad = Convert(rows, row, rec)) throw SaveFailure(row, rec.sName, *bad);
                const db::Utf8Text key(rec.sNumber);
                const std::optional<std::string_view> d = key.Valid() ? duty.Find(key.View()) : std::nullopt;
                rec.sGw = d ? StoredText(QString::fromUtf8(d->data(), qsizetype(d->size()))) : StoredText();
                table.Insert(rec);
                if (pb) pb->SetPosition(int(qint64(row - rows.firstRow + 1) * 100 / count));
            }
            row = 0;  // what fails from here names no row
        };
        db::ReplaceMonth(c_, table, month_, loaded, keepDuties, insert);
    } catch (const db::MonthNotLoaded&) {
        if (pb) pb->SetPosition(0);
        throw;
    } catch (const SaveFailure&) {
        if (pb) pb->SetPosition(0);
        throw;
    } catch (const db::Error& e) {
        if (pb) pb->SetPosition(0);
        throw SaveFailure(row, row > 0 ? QString(rec.sName) : QString(), e.Text());
    }
    if (pb) pb->SetPosition(0);
}

// The rows an error list writes back: each sheet row with an id the list read, as its stored row
// is to hold it; the rest are reported.
std::vector<db::RowBack<StaffRecord>> StaffListWriter::RowsBack(const Rows& rows, const ReadStaffRows& read,
                                                                WrongSaveReport& rep) const {
    const CellReader& cell = rows.cell;
    std::vector<db::RowBack<StaffRecord>> back;
    StaffRecord rec;
    for (int row = rows.firstRow; row <= rows.lastRow; ++row) {
        bool idOk = false;
        const long long id = RtlTrim(cell(row, kStaffIdCol)).toLongLong(&idOk);
        if (!idOk) {
            rep.noIdRows.push_back(row);
            continue;
        }
        const auto was = read.find(id);
        if (was == read.end()) {
            rep.notFound.push_back(row);
            continue;
        }
        if (const std::optional<QString> bad = Convert(rows, row, rec)) throw SaveFailure(row, rec.sName, *bad);
        // What the write leaves alone is compared as it was read.
        rec.id = id;
        rec.sMon = month_;
        rec.sGw = was->second.sGw;
        back.push_back({row, id, rec, rec.sNumber, rec.sName});
    }
    return back;
}

WrongSaveReport StaffListWriter::Update(const Rows& rows, const ReadStaffRows& read) {
    WrongSaveReport rep;
    const std::vector<db::RowBack<StaffRecord>> back = RowsBack(rows, read, rep);
    int at = 0;
    try {
        StaffTable table(c_, columns_);
        const auto same = [](const db::RowBack<StaffRecord>& b, const StaffRecord& was) { return b.rec == was; };
        rep.updated = db::WriteBack(c_, table, month_, back, read, same, at);
    } catch (const db::NumberHeld& e) {
        throw staffvalue::NumberTaken(e.Row(), staffvalue::NumberTwiceText(e.Name(), e.Number(), e.Holder(), month_));
    } catch (const db::Error& e) {
        const auto w = std::find_if(back.begin(), back.end(), [&](const auto& b) { return b.row == at; });
        throw SaveFailure(at, w != back.end() ? w->name : QString(), e.Text());
    }
    return rep;
}

}  // namespace qm
