/*
 * Exercises the single-person form over a temporary database, driving its widgets and click
 * handlers directly instead of through a main window. Each test opens a fresh form through the
 * fixture, types into fields, then checks three things: the texts the scripted dialog service
 * recorded, the form's status panels, and the rows that SQL queries find. Open must set the unit
 * class in the shared MainState before the form is built and shown, because which groups, widgets
 * and grid columns appear follows it. Dialog answers are queued in ui.answers before the click
 * that asks.
 */
#include "entry/staff/PerputForm.h"

#include "core/base/Progress.h"
#include "core/base/ScriptedUiService.h"
#include "core/base/TextCheck.h"
#include "tests/support/RecordingMain.h"
#include "tests/support/TempBase.h"
#include "tools/SyntheticUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace qm {
namespace {

using F = PerputField;

class PerputFormTest : public ::testing::Test {
protected:
    // The context is built from the members declared above it, plus the recording main window and
    // two null pointers. Members are constructed in declaration order, so ctx must stay declared
    // last or it would take references to members not yet built.
    PerputFormTest() : ctx{base.db(), ui, base.paths(), state, pb, &main, nullptr, nullptr} {}

    // Forms made by earlier calls stay alive next to the new one. Each call overwrites
    // state.DepClass, so earlier forms keep what they showed when they were opened.
    std::unique_ptr<TFrm_perput> Open(const QString& depInfo, const QString& month = QStringLiteral("0"),
                                      PerputOpener opener = PerputOpener::MainWindow) {
        state.DepClass = UnitClass::Decode(QStringLiteral("企业事业单位"), depInfo);
        auto f = std::make_unique<TFrm_perput>(ctx, nullptr, Month::FromText(month), opener);
        f->show();
        // Lets events queued by show() run before any assertion reads the widgets.
        QApplication::processEvents();
        return f;
    }
    // Fills every field that needs input with values that pass the form's checks, so a later 增加
    // stores the row with no message. The other fields keep the defaults that showing the form put
    // in.
    void Fill(TFrm_perput& f) {
        f.Edit1->setText(QStringLiteral("赵六"));
        f.Edit2->setText(QStringLiteral("2001"));
        f.CByear->setEditText(QStringLiteral("1970"));
        f.CBm->setEditText(QStringLiteral("03"));
        f.NX1->setText(QStringLiteral("12"));
        f.NX2->setText(QStringLiteral("4"));
    }
    // The where text is pasted into the SQL unchanged; the default 1=1 counts every row.
    int Count(const QString& where = QStringLiteral("1=1")) {
        return base.Scalar(QStringLiteral("select count(*) from Staff_moninfo where ") + where).toInt();
    }

    test::TempBase base;
    ScriptedUiService ui;
    MainState state;
    MemoryProgress pb;
    test::RecordingMain main;
    AppContext ctx;
};

// Column 11 must be wider than the pixel advance of its longest coded text in the column's own
// font, so no code is cut off.
TEST_F(PerputFormTest, GridHeadsAndCodedColumnsShowTheirTextsWhole) {
    auto f = Open(QStringLiteral("是1"));
    EXPECT_EQ(f->DBG1->Columns()[13]->Title()->Caption(), QStringLiteral("具有国家评定的专业技能等级"));
    const QFontMetrics fm(f->DBG1->Columns()[11]->Font());
    EXPECT_GT(f->DBG1->Columns()[11]->Width(), fm.horizontalAdvance(QStringLiteral("专业技术岗位工作人员")));
}

// The 规上 class shows the GB group and grid column 19; 否 hides both, and only 是1 shows gc and
// column 17.
TEST_F(PerputFormTest, ShowFillsTheCombosAndFollowsTheUnitClass) {
    auto f = Open(QStringLiteral("规上"));
    EXPECT_EQ(f->D1->count(), 2);
    EXPECT_EQ(f->D1->currentText(), "男");
    EXPECT_EQ(f->CByear->count(), 72);
    EXPECT_EQ(f->CByear->currentText(), "");
    EXPECT_EQ(f->CBm->currentText(), "01");
    EXPECT_EQ(f->Mz->currentText(), "是");
    EXPECT_EQ(f->sg->itemText(2), "是（持上岗证书）");
    EXPECT_TRUE(f->B3->isHidden());
    EXPECT_FALSE(f->GB->isHidden());
    // This double negative asserts that yg is visible under 规上.
    EXPECT_FALSE(f->yg->isVisibleTo(f.get()) == false);
    EXPECT_FALSE(f->gc->isVisibleTo(f.get()));
    EXPECT_FALSE(f->DBG1->Columns()[16]->Visible());
    EXPECT_TRUE(f->DBG1->Columns()[19]->Visible());
    EXPECT_FALSE(f->DBG1->Columns()[0]->Visible());
    EXPECT_FALSE(f->DBG1->Columns()[10]->Visible());
    EXPECT_EQ(f->Panel(0), "共0条");
    EXPECT_FALSE(f->N1->isEnabled());

    auto other = Open(QStringLiteral("否"));
    EXPECT_TRUE(other->GB->isHidden());
    EXPECT_FALSE(other->DBG1->Columns()[19]->Visible());
    auto building = Open(QStringLiteral("是1"));
    EXPECT_TRUE(building->gc->isVisibleTo(building.get()));
    EXPECT_TRUE(building->DBG1->Columns()[17]->Visible());
}

// Month 0 is stored in sMon, and a stored row gets sIsok 1. So the concatenation is 1970-03, then
// 0, then 1, giving 1970-0301.
TEST_F(PerputFormTest, AddThroughTheFormResetsTheFieldsAndRefreshes) {
    auto f = Open(QStringLiteral("否"), QStringLiteral("0"));
    Fill(*f);
    f->D3->setCurrentIndex(2);
    f->B1Click();
    EXPECT_TRUE(ui.shown.empty()) << ui.Texts().join(" | ").toStdString();
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(base.Scalar(QStringLiteral("select sBirth || sMon || sIsok from Staff_moninfo")), "1970-0301");
    EXPECT_EQ(f->Edit1->text(), "");
    EXPECT_EQ(f->CByear->currentText(), "1942");
    EXPECT_EQ(f->Panel(0), "共1条");
    EXPECT_TRUE(f->N1->isEnabled());
    EXPECT_EQ(main.initialRefreshes, 1);
    // The number column keeps the width the form asked for once the rows have arrived.
    EXPECT_EQ(f->DBG1->Columns()[1]->Width(), 64);
}

// Leaving a valid field clears only that field's red, so the earlier red 岗位 still blocks 增加.
TEST_F(PerputFormTest, InvalidFieldPaintsRedAndAFailedCheckIsNotForgotten) {
    auto f = Open(QStringLiteral("否"));
    Fill(*f);
    f->D3->setEditText(QStringLiteral("不存在的岗位"));
    f->FieldExit(F::Post);
    EXPECT_TRUE(f->IsRed(F::Post));
    f->FieldExit(F::Edu);  // leaving a valid field afterwards
    EXPECT_FALSE(f->IsRed(F::Edu));
    f->B1Click();
    EXPECT_EQ(ui.Texts(), QStringList{perput::kFixRed});
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(f->Edit1->text(), "赵六");  // the fields are kept

    ui.Clear();
    f->CByear->setEditText(QStringLiteral("1994"));
    // A complete year out of range both paints the field and says kAgeRange. The partial year 199
    // is painted with no message.
    f->FieldExit(F::Year);
    EXPECT_EQ(ui.Texts(), QStringList{perput::kAgeRange});
    EXPECT_TRUE(f->IsRed(F::Year));
    ui.Clear();
    f->CByear->setEditText(QStringLiteral("199"));
    f->FieldExit(F::Year);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(f->IsRed(F::Year));

    // 5 and 8 in the two numeric fields paint both red. Lowering the second to 5 clears the red.
    f->NX1->setText(QStringLiteral("5"));
    f->NX2->setText(QStringLiteral("8"));
    f->FieldExit(F::Work);
    EXPECT_TRUE(f->IsRed(F::Works));
    EXPECT_TRUE(f->IsRed(F::Work));
    f->NX2->setText(QStringLiteral("5"));
    f->FieldExit(F::Work);
    EXPECT_FALSE(f->IsRed(F::Works));
}

// Window managers may refuse focus to a test window; the test is skipped rather than failed when
// focus never reaches D3.
TEST_F(PerputFormTest, LeavingAFieldByFocusRunsItsCheck) {
    auto f = Open(QStringLiteral("否"));
    f->activateWindow();
    f->D2->setFocus();
    QApplication::processEvents();
    f->D2->setEditText(QStringLiteral("留学"));
    f->D3->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != f->D3 && !f->D3->isAncestorOf(QApplication::focusWidget()))
        GTEST_SKIP() << "no keyboard focus on this platform";
    EXPECT_TRUE(f->IsRed(F::Edu));
    // Enter moves on as Tab does.
    QTest::keyClick(f->Edit1, Qt::Key_Return);
    // The second Return goes to whichever widget the first one moved focus to.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), f->Edit1);
}

// The rows are stored with sIsok 0 and sGw 科长. After 修改 the check shows sIsok rewritten to 1 while
// sGw, which the form does not edit, is kept.
TEST_F(PerputFormTest, ModifyDeleteAndClearThroughThePopup) {
    synth::WriteStaffMonth(base.db(), synth::MakePersons(3), 2);
    base.db().Exec(QStringLiteral("update Staff_moninfo set sIsok='0', sGw='科长'"));
    auto f = Open(QStringLiteral("否"), QStringLiteral("2"), PerputOpener::MonthList);
    ASSERT_EQ(f->Panel(0), "共3条");
    f->DataSet()->SetRecNo(2);
    const QString id = f->DataSet()->FieldByName(QStringLiteral("id"))->AsString();
    // Row 2 of the synthetic persons carries number 000002, which 修改 loads into Edit2.
    f->N1Click();
    EXPECT_TRUE(f->InModifyMode());
    EXPECT_EQ(f->PageControl1->currentIndex(), 0);
    EXPECT_EQ(f->Edit2->text(), "000002");
    f->Edit1->setText(QStringLiteral("新名字"));
    f->B3Click();
    EXPECT_EQ(ui.Texts(), QStringList{perput::kModified});
    EXPECT_FALSE(f->InModifyMode());
    EXPECT_EQ(f->CByear->currentText(), "1941");
    EXPECT_EQ(base.Scalar(QStringLiteral("select sName || sIsok || sGw from Staff_moninfo where id=?"), {id}),
              "新名字1科长");

    ui.Clear();
    f->DataSet()->SetRecNo(1);
    f->N2Click();  // no question asked
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(Count(), 2);
    EXPECT_TRUE(f->Panel(1).endsWith(QStringLiteral(" 删除成功！")));
    EXPECT_EQ(main.monthRefreshes, 1);

    // Each N4Click takes one queued answer. No leaves both remaining rows, and Yes then deletes
    // all of them.
    ui.answers = {DlgAnswer::No};
    f->N4Click();
    EXPECT_EQ(Count(), 2);
    ui.answers = {DlgAnswer::Yes};
    f->N4Click();
    EXPECT_EQ(ui.Texts().last(), perput::kConfirmClear);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(f->Panel(1), "成功删除！");
    EXPECT_EQ(f->Panel(0), "共0条");
    EXPECT_FALSE(f->N2->isEnabled());
}

// A person deleted by another program after the list was shown: 修改 and 删除 say so, naming the
// person, and write nothing; the form goes back to adding with what was typed, which Esc keeps. A
// person stored again under its id afterwards (a restore) is no longer the one being modified: a
// second 修改 writes nothing over it.
TEST_F(PerputFormTest, APersonDeletedElsewhereIsSaidAndNothingWritten) {
    using Click = void (TFrm_perput::*)();
    // Each case picks which button meets the deleted person and whether that button first asks
    // about the typed name.
    const struct {
        bool loadFirst;  // 修改 loads the person before the deletion
        Click click;
        bool asks = false;      // the popup's 修改 over the typed name asks first; Yes goes on
        bool restored = false;  // the person stored again, then 修改 once more
    } cases[] = {{false, &TFrm_perput::N1Click, true},
                 {true, &TFrm_perput::B3Click},
                 {true, &TFrm_perput::B3Click, false, true},
                 {false, &TFrm_perput::N2Click}};
    // Every case starts from three freshly written persons at month 0 and its own form, so one
    // case's deletions and typing cannot leak into the next.
    for (const auto& [loadFirst, click, asks, restored] : cases) {
        base.db().Exec(QStringLiteral("delete from Staff_moninfo"));
        synth::WriteStaffMonth(base.db(), synth::MakePersons(3), 0);
        auto f = Open(QStringLiteral("否"));
        f->DataSet()->SetRecNo(2);
        const QString name = f->DataSet()->FieldByName("sName")->AsString();
        const QString id = f->DataSet()->FieldByName("id")->AsString();
        const QString said = QStringLiteral("“%1”（姓名编号“000002”）").arg(name);
        if (loadFirst) f->N1Click();
        f->Edit1->setText(QStringLiteral("新名字"));
        base.db().Exec(QStringLiteral("delete from Staff_moninfo where sNumber='000002'"));
        ui.Clear();
        if (asks) ui.answers = {DlgAnswer::Yes};
        ((*f).*click)();
        // When the click asks first, the question is the first recorded text and is dropped. What
        // remains must be exactly one message naming the person.
        const QStringList told = ui.Texts().mid(asks ? 1 : 0);
        EXPECT_TRUE(!asks || ui.Texts().value(0) == perput::kModifyUnsaved);
        EXPECT_TRUE(told.size() == 1 && told[0].startsWith(said)) << ui.Texts().join(" | ").toStdString();
        EXPECT_FALSE(f->InModifyMode());
        // Panel(1) must be empty here: the name field still holds the typing, and the count reads
        // 共2条 from the rows stored now.
        EXPECT_EQ(f->Edit1->text() + f->Panel(0) + f->Panel(1), "新名字共2条");  // the list as stored now
        EXPECT_EQ(Count(), 2);
        if (restored) {
            // The restored row reuses the old id with the same name. It is read back unchanged
            // after 修改, so nothing was written over it.
            base.db().Exec(
                QStringLiteral("insert into Staff_moninfo(id,sMon,sName,sNumber,sIsok) values(?,0,?,'000002','1')"),
                {id, name});
            ui.Clear();
            f->B3Click();
            EXPECT_TRUE(ui.shown.empty()) << ui.Texts().join(" | ").toStdString();
            EXPECT_EQ(base.Scalar(QStringLiteral("select sName from Staff_moninfo where id=?"), {id}), name);
        }
        // Esc over the typed name asks, No the default: the form and the typing stay.
        QTest::keyClick(f.get(), Qt::Key_Escape);
        EXPECT_TRUE(f->isVisible() && ui.Last()->text == perput::kCloseUnsaved);
        EXPECT_EQ(ui.Last()->buttons, DlgButtons::YesNoDefaultNo);
    }
}

// 删除 names the selected cell in the status bar as a message quotes a cell, cut and with control
// characters visible; the status's own blanks frame it, without quote marks. The grid selects
// whole rows: the cell is the row's first shown one, its number.
TEST_F(PerputFormTest, DeleteNamesTheSelectedCellInTheStatusBar) {
    // Each case pairs a stored number with the exact status text 删除 must leave.
    const struct {
        QString number;
        QString said;
    } cases[] = {
        {QStringLiteral("A001"), QStringLiteral(" A001 删除成功！")},
        {QStringLiteral("A\t001"), QStringLiteral(" A\\t001 删除成功！")},
        {QString(30, QLatin1Char('7')),
         QStringLiteral(" ") + QString(kQuotedChars, QLatin1Char('7')) + QStringLiteral("… 删除成功！")},
    };
    for (const auto& c : cases) {
        base.db().Exec(QStringLiteral("delete from Staff_moninfo"));
        synth::WriteStaffMonth(base.db(), synth::MakePersons(1), 0);
        base.db().Exec(QStringLiteral("update Staff_moninfo set sNumber=?"), {c.number});
        auto f = Open(QStringLiteral("否"));
        f->N2Click();
        EXPECT_EQ(Count(), 0);
        EXPECT_EQ(f->Panel(1), c.said);
    }
}

// The popup's 修改 over fields typed and not stored asks first, No the default: No keeps the typing
// and loads nothing, so a later 修改 writes what was typed where it was meant to go.
TEST_F(PerputFormTest, ModifyOverTypedFieldsAsksFirst) {
    // The answer is also what decides, in every case, whether the question is asked at all.
    const struct {
        const char* what;
        bool loadFirst;  // the typing is over a person loaded before
        bool typed;
        std::optional<DlgAnswer> answer;  // none: not asked
        const char* name;                 // the name field afterwards
    } cases[] = {
        {"nothing typed", false, false, std::nullopt, "人2"},
        {"a new person typed, No", false, true, DlgAnswer::No, "赵六"},
        {"a new person typed, Yes", false, true, DlgAnswer::Yes, "人2"},
        {"a loaded person typed over, No", true, true, DlgAnswer::No, "赵六"},
        {"a loaded person typed over, Yes", true, true, DlgAnswer::Yes, "人2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        base.db().Exec(QStringLiteral("delete from Staff_moninfo"));
        synth::WriteStaffMonth(base.db(), synth::MakePersons(2), 0);
        // Names follow the numbers: 000001 becomes 人1 and 000002 becomes 人2, so the expected
        // strings show which person each row is.
        base.db().Exec(QStringLiteral("update Staff_moninfo set sName='人' || cast(sNumber as integer)"));
        auto f = Open(QStringLiteral("否"));
        if (c.loadFirst) {
            f->DataSet()->SetRecNo(1);
            f->N1Click();
        }
        if (c.typed) f->Edit1->setText(QStringLiteral("赵六"));
        const bool modifying = f->InModifyMode();
        f->DataSet()->SetRecNo(2);
        ui.Clear();
        if (c.answer) ui.answers = {*c.answer};
        f->N1Click();
        EXPECT_EQ(ui.Texts(), c.answer ? QStringList{perput::kModifyUnsaved} : QStringList{});
        EXPECT_TRUE(!c.answer || (ui.Last() && ui.Last()->buttons == DlgButtons::YesNoDefaultNo));
        EXPECT_EQ(f->Edit1->text(), QString::fromUtf8(c.name));
        // The form is in modify mode after the click unless the answer was No. With No it stays in
        // whatever mode it was in before.
        EXPECT_EQ(f->InModifyMode(), c.answer != DlgAnswer::No || modifying);
        // 修改 then writes the person the fields were last loaded from, none when they were not.
        f->Edit2->setText(QStringLiteral("000009"));
        f->B3Click();
        // With No and nothing loaded, 修改 writes nothing. With No over a loaded person, person 1
        // takes the typed name and 000009. In every other case person 2 was loaded, so it takes
        // number 000009.
        const char* written = c.answer == DlgAnswer::No ? (c.loadFirst ? "赵六000009,人2000002" : "人1000001,人2000002")
                                                        : "人1000001,人2000009";
        EXPECT_EQ(base.Scalar(QStringLiteral(
                      "select group_concat(sName || sNumber) from (select * from Staff_moninfo order by id)")),
                  written);
    }
}

// The first person's birth passes silently. Person 2's 1995-04 is loaded even though the check
// then paints the year and says kAgeRange, and the form is still in modify mode.
TEST_F(PerputFormTest, LoadingARowForModifyRunsTheYearCheckWithItsMessage) {
    synth::WriteStaffMonth(base.db(), synth::MakePersons(2), 0);
    base.db().Exec(QStringLiteral("update Staff_moninfo set sBirth='1995-04' where sNumber='000002'"));
    auto f = Open(QStringLiteral("否"));
    f->DataSet()->SetRecNo(1);
    f->N1Click();
    EXPECT_TRUE(ui.shown.empty()) << ui.Texts().join(" | ").toStdString();
    EXPECT_FALSE(f->IsRed(F::Year));
    f->DataSet()->SetRecNo(2);
    f->N1Click();
    EXPECT_EQ(ui.Texts(), QStringList{perput::kAgeRange});
    EXPECT_TRUE(f->IsRed(F::Year));
    EXPECT_EQ(f->CByear->currentText(), "1995");
    EXPECT_EQ(f->CBm->currentText(), "04");
    EXPECT_TRUE(f->InModifyMode());
}

// A number another person carries: 增加 paints it red and names it; a person loaded for 修改
// shows that person's number unmarked.
TEST_F(PerputFormTest, ANumberAnotherPersonCarriesIsPaintedUntilAPersonIsLoaded) {
    // 000001 is already stored, so 增加 paints the number red, names it and stores nothing.
    synth::WriteStaffMonth(base.db(), synth::MakePersons(2), 0);
    auto f = Open(QStringLiteral("否"));
    Fill(*f);
    f->Edit2->setText(QStringLiteral("000001"));
    f->B1Click();
    EXPECT_TRUE(f->IsRed(F::Number) && ui.Texts().join(QString()).contains(QStringLiteral("“000001”")));
    // The fields hold typing, so 修改 asks first; Yes lets it load the selected person and clear the
    // red.
    ui.answers = {DlgAnswer::Yes};  // the typing given up
    f->N1Click();
    EXPECT_FALSE(f->IsRed(F::Number));
    EXPECT_EQ(Count(), 2);
}

TEST_F(PerputFormTest, GridKeysDeleteNothing) {
    synth::WriteStaffMonth(base.db(), synth::MakePersons(3), 0);
    auto f = Open(QStringLiteral("否"));
    f->DBG1->setFocus();
    // Both Ctrl+Delete and Delete are tried, and afterwards the table and the grid's dataset must
    // each still hold 3 rows.
    QTest::keyClick(f->DBG1, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(f->DBG1, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(f->DataSet()->RecordCount(), 3);
}

// Person 1 is named O'Hara and person 3 shares person 0's name. That gives the quote search one
// row, 查看同名 two rows, and 查看全部 all four.
TEST_F(PerputFormTest, SearchesShowTheirRows) {
    auto persons = synth::MakePersons(4);
    persons[1].sName = QStringLiteral("O'Hara");
    persons[3].sName = persons[0].sName;
    synth::WriteStaffMonth(base.db(), persons, 0);
    auto f = Open(QStringLiteral("否"));
    f->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(f->PageControl1->height(), 80);
    // Searching for a lone single quote must find O'Hara and raise no dialog.
    f->Edit3->setText(QStringLiteral("'"));
    f->BitBtn5Click();
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(f->Panel(0), "共1条");
    f->BitBtn6Click();
    EXPECT_EQ(f->Panel(0), "共2条");
    EXPECT_EQ(f->Panel(1), "查看同名");
    f->BitBtn7Click();
    EXPECT_EQ(f->Panel(0), "共0条");
    f->BitBtn9Click();
    EXPECT_EQ(f->Panel(0), "共4条");
    EXPECT_EQ(f->Panel(1), "查看全部");
}

// Each block destroys its form at its end. The counter rises for the MonthList and BatchSheet
// openers, whether closed by button or by close(), and stays at 2 for MainWindow.
TEST_F(PerputFormTest, CloseRefreshesTheOpener) {
    int refreshed = 0;
    {
        auto f = Open(QStringLiteral("否"), QStringLiteral("3"), PerputOpener::MonthList);
        f->RefreshOpener = [&] { ++refreshed; };
        f->BitBtn4Click();
        EXPECT_EQ(refreshed, 1);
    }
    {
        auto f = Open(QStringLiteral("否"), QStringLiteral("0"), PerputOpener::BatchSheet);
        f->RefreshOpener = [&] { ++refreshed; };
        f->close();  // the window's own close button too
        EXPECT_EQ(refreshed, 2);
    }
    {
        auto f = Open(QStringLiteral("否"), QStringLiteral("0"), PerputOpener::MainWindow);
        f->RefreshOpener = [&] { ++refreshed; };
        f->BitBtn4Click();
        EXPECT_EQ(refreshed, 2);
    }
}

// A full unit of 200 persons with a red 岗位 field is rendered on both pages. Only the count and the
// success of each image save are asserted.
TEST_F(PerputFormTest, ScreenshotOverAUnitOf200) {
    synth::WriteUnit(base.db());
    synth::WriteStaffMonth(base.db(), synth::MakePersons(200), 0);
    auto f = Open(QStringLiteral("是1"));
    Fill(*f);
    f->D3->setEditText(QStringLiteral("不存在的岗位"));
    f->FieldExit(F::Post);
    QApplication::processEvents();
    EXPECT_EQ(f->Panel(0), "共200条");
    // The images go under the system temp directory; mkpath creates qm-shots when it is missing.
    const QString dir = QDir::tempPath() + QStringLiteral("/qm-shots");
    QDir().mkpath(dir);
    EXPECT_TRUE(f->grab().save(dir + QStringLiteral("/perput.png")));
    f->PageControl1->setCurrentIndex(1);
    QApplication::processEvents();
    EXPECT_TRUE(f->grab().save(dir + QStringLiteral("/perput-search.png")));
}

}  // namespace
}  // namespace qm
