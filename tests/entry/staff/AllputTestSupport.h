/*
 * Gives the start-of-period sheet tests a shared base. AllputFixture stores one unit, numbered
 * 12345678X, in a TempBase, loads the code tables into codes and applies the staff template to a
 * spare TSheetBook that Store fills and saves. ctx binds the database, scripted ui, paths, main
 * state, progress and the fake main window, so every form built from ctx works on the same
 * database and records its dialogs in ui. base is declared before main and ctx, which take its
 * connection when they are built.
 */
#pragma once
// What the batch-sheet tests share: a unit in a temporary base, its code lists, a fake main
// window and a scripted dialog service.

#include "core/base/AppContext.h"
#include "core/base/Progress.h"
#include "core/base/ScriptedUiService.h"
#include "core/sheet/SheetBook.h"
#include "core/sheet/SheetTemplate.h"
#include "core/staff/AllputSheet.h"
#include "core/staff/CodeLists.h"
#include "tests/support/RecordingMain.h"
#include "tests/support/TempBase.h"
#include "tests/support/Typing.h"

#include <gtest/gtest.h>

namespace qm::test {

class AllputMain : public RecordingMain {
public:
    explicit AllputMain(db::Connection& c) : c_(c) {}
    int clears = 0;
    bool clearAnswer = false;
    // Counts each call. Only when clearAnswer is set does it delete the sMon=0 rows and report
    // success, so a test can check both a refusal and a clear.
    bool N34Click() override {
        ++clears;
        if (clearAnswer) c_.Exec(QStringLiteral("delete from Staff_moninfo where sMon=0"));
        return clearAnswer;
    }
    // Answers true for every month, whatever is stored.
    bool CheckMonthDataErrors(qm::Month) override { return true; }

private:
    db::Connection& c_;
};

class AllputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts with the 否 class. A test that needs another class calls SetUnit again
        // before opening a form.
        SetUnit(QStringLiteral("否"));
        LoadCodeTables(db(), QStringLiteral("1"), codes);
        ApplySheetTemplate(book, QStringLiteral("staff"));
    }
    // Deletes every Dep_Info row before inserting, so exactly one unit is stored. The decoded
    // class and the DepNo are also copied into state, which the forms read through ctx.
    void SetUnit(const QString& depInfo, const QString& depType = QStringLiteral("企业")) {
        db().Exec(QStringLiteral("delete from Dep_Info"));
        db().Exec(QStringLiteral("insert into Dep_Info (DepName, DepNo, DepType, DepInfo, Flag, CreateMon) "
                                 "values ('青石建设有限公司', '12345678X', ?, ?, '1', '99')"),
                  {depType, depInfo});
        state.DepClass = UnitClass::Decode(depType, depInfo);
        state.DepNo = QStringLiteral("12345678X");
    }
    db::Connection& db() { return base.db(); }
    QString Scalar(const QString& sql, const db::Params& p = {}) { return base.Scalar(sql, p); }

    // A row that passes every check under any class.
    static QStringList GoodRow(const QString& name, const QString& number) {
        // Eighteen values, one for each sheet column 1..18. Tests change single cells by
        // zero-based index, so index 2 is column 3.
        return {name,
                number,
                QStringLiteral("男"),
                QStringLiteral("否"),
                QStringLiteral("是"),
                QStringLiteral("1970-05"),
                QStringLiteral("20"),
                QStringLiteral("5"),
                QStringLiteral("大学本科"),
                QStringLiteral("管理人员"),
                QStringLiteral("中级"),
                QStringLiteral("无技能等级"),
                QStringLiteral("在岗职工"),
                QStringLiteral("是"),
                QStringLiteral("否"),
                QStringLiteral("否"),
                QStringLiteral("否"),
                QStringLiteral("是")};
    }
    void PutRow(int row, const QStringList& cells) {
        // Types into the fixture's own book rather than into a form, so rows can be prepared and
        // saved before any form is open.
        for (int c = 0; c < cells.size(); ++c) TypeInto(book, row, c + 1, cells[c]);
    }

    TempBase base;
    CodeLists codes;
    MainState state;
    ScriptedUiService ui;
    MemoryProgress pb;
    AllputMain main{base.db()};
    AppContext ctx{base.db(), ui, base.paths(), state, pb, &main, nullptr, nullptr};
    TSheetBook book;
};

}  // namespace qm::test
