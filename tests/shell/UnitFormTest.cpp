/*
 * Tests the unit registration form TFrm_dep against a MainFixture, which supplies a temporary
 * database (base), a scripted UI that records the boxes shown and answers from a queue (ui), the
 * main window's commands (cmd) and shared state. Each test fills the form through its widgets and
 * setters, saves with DClick or the D button, then checks the Dep_Info row, the messages, the
 * status panel, the menus and the caption. The helpers TypeCode, FillFirstUnit and Rows keep
 * typing and counting out of the tests. The last tests check the pure mappings in qm::unit and how
 * loading a stored unit sets the panel's class text.
 */
#include "shell/UnitForm.h"
#include "tests/shell/MainFixture.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

namespace {

using qm::DlgButtons;
using qm::DlgKind;
using Fixture = qm::test::MainFixture;

// Spreads the code over the nine one-character boxes Code[0]..Code[8]; mid past the end gives an
// empty string, so a shorter code leaves the trailing boxes empty.
void TypeCode(qm::TFrm_dep& form, const QString& code) {
    // For "12345678x" Code[8] gets "x", which the first test then reads back as "X".
    for (int i = 0; i < 9; ++i) form.Code[i]->setText(code.mid(i, 1));
}

// 某单位, "12345678x", 企业, 资质建筑业 with 有劳务分包资质, founded in March.
void FillFirstUnit(qm::TFrm_dep& form) {
    form.Edit1->setText(QStringLiteral("某单位"));
    TypeCode(form, QStringLiteral("12345678x"));
    // As the first test shows, these choices store DepType 企业事业单位 and DepInfo "是2", and DateCb
    // index 2 stores CreateMon "2" and reloads as "3月创办".
    form.SetRG(1);
    form.SetRG2(1);
    form.Cb1->setCurrentIndex(1);
    form.SetRg3(1);
    form.DateCb->setCurrentIndex(2);
}

// Scalar returns the count as text, so toInt gives the number of Dep_Info rows; the save tests use
// it to prove that nothing was written.
int Rows(Fixture& f) { return f.base.Scalar(QStringLiteral("select count(*) from Dep_Info")).toInt(); }

TEST(UnitForm, AFirstRegistrationWritesOneRowAndTheMainWindowFollows) {
    Fixture f;
    // This row has no Flag='1', so the caption check after the save shows the marker cleared, and
    // Rows being 1 afterwards shows the save replaced the row instead of adding one.
    f.base.db().Exec(QStringLiteral("insert into Dep_Info values('旧','000000000','企业事业单位','否','0','99')"));
    f.cmd.FormShow();  // no Flag='1' row: caption marked
    f.rec.uses.clear();
    qm::TFrm_dep form(f.ctx, f.cmd);
    form.FormShow();
    FillFirstUnit(form);
    EXPECT_EQ(form.Code[8]->text(), QStringLiteral("X"));  // upper-cased as typed
    // Clears the messages shown while the form loaded, so the check after DClick sees only the
    // save's own message.
    f.ui.Clear();
    form.DClick();

    EXPECT_EQ(f.ui.Texts(), QStringList{QStringLiteral("保存成功！")});
    ASSERT_EQ(Rows(f), 1);
    qm::db::Query q(f.base.db());
    q.Open(QStringLiteral("select DepName,DepNo,DepType,DepInfo,Flag,CreateMon from Dep_Info"));
    QStringList row;
    for (int i = 0; i < 6; ++i) row << q.Fields(i).AsString();
    // CreateMon is stored as "2", the DateCb index as text, while the month enabled and the
    // reloaded text both name March.
    EXPECT_EQ(row, (QStringList{QStringLiteral("某单位"), QStringLiteral("12345678X"), QStringLiteral("企业事业单位"),
                                QStringLiteral("是2"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(f.cmd.panel[0], QStringLiteral("当前单位： 某单位"));
    EXPECT_EQ(f.cmd.panel[1], QStringLiteral("有劳务分包资质的建筑业单位"));
    EXPECT_TRUE(f.cmd.menus.N72);
    EXPECT_FALSE(f.cmd.menus.N73);
    EXPECT_EQ(f.cmd.caption, QStringLiteral("Quillmarsh.2012版"));
    EXPECT_EQ(f.state.DepNo, QStringLiteral("12345678X"));
    EXPECT_EQ(f.state.DepClass, qm::UnitClass(false, qm::UnitClass::Kind::LabourSubcontract));
    // Founded in March: the month items follow at once.
    EXPECT_EQ(f.EnabledMonths(), QList<int>{3});
    EXPECT_EQ(form.result(), QDialog::Accepted);

    // A second form on the same fixture has to load every choice back from the stored row,
    // including the upper-cased last code character.
    qm::TFrm_dep again(f.ctx, f.cmd);
    again.FormShow();
    EXPECT_EQ(again.Rg3(), 1);
    EXPECT_TRUE(again.DateCb->isEnabled());
    EXPECT_EQ(again.DateCb->currentText(), QStringLiteral("3月创办"));
    EXPECT_EQ(again.RG2(), 1);
    EXPECT_EQ(again.Cb1->currentText(), QStringLiteral("有劳务分包资质"));
    EXPECT_EQ(again.Edit1->text(), QStringLiteral("某单位"));
    EXPECT_EQ(again.Code[8]->text(), QStringLiteral("X"));
}

TEST(UnitForm, ADeclinedChangeLeavesTheRowAndTheUnitTypeAsTheyWere) {
    Fixture f;
    f.Unit();
    f.state.DepClass = qm::UnitClass(false, qm::UnitClass::Kind::Other);
    qm::TFrm_dep form(f.ctx, f.cmd);
    form.FormShow();
    form.SetRG(0);  // becomes an organ
    form.Edit1->setText(QStringLiteral("新名称"));
    f.ui.answers.push_back(qm::DlgAnswer::No);
    // Guarded returns false here: a No to the confirmation stops the save, so the row keeps its
    // old name and type.
    EXPECT_FALSE(qm::Guarded(f.ui, [&] { form.DClick(); }));
    ASSERT_EQ(f.ui.shown.size(), 1u);
    EXPECT_EQ(f.ui.shown[0].text, QStringLiteral("是否要进行修改?"));
    EXPECT_EQ(f.ui.shown[0].kind, DlgKind::Confirmation);
    EXPECT_EQ(f.ui.shown[0].buttons, DlgButtons::YesNoDefaultNo);  // Enter keeps the stored unit
    EXPECT_TRUE(f.state.DepClass.IsEnterprise());
    EXPECT_EQ(f.base.Scalar(QStringLiteral("select DepName||'|'||DepType from Dep_Info")),
              QStringLiteral("某单位|企业事业单位"));

    // A Yes to the same question writes the new name and the organ type, and moves the N72/N73
    // menu items and panel[1] over to the organ state.
    f.ui.answers.push_back(qm::DlgAnswer::Yes);
    form.DClick();
    EXPECT_TRUE(f.state.DepClass.IsOrgan());
    EXPECT_EQ(f.base.Scalar(QStringLiteral("select DepName||'|'||DepType from Dep_Info")),
              QStringLiteral("新名称|机关单位"));
    EXPECT_FALSE(f.cmd.menus.N72);
    EXPECT_TRUE(f.cmd.menus.N73);
    EXPECT_EQ(f.cmd.panel[1], QStringLiteral("机关单位"));
}

// 确 定 compares the stored unit with the one the form showed: a unit another program saved since
// the form opened is replaced only on a second Yes, never by the first.
TEST(UnitForm, AUnitSavedElsewhereSinceTheFormOpenedIsNotReplacedUnasked) {
    Fixture f;
    f.Unit();
    qm::TFrm_dep form(f.ctx, f.cmd);
    form.FormShow();
    form.Edit1->setText(QStringLiteral("新名称"));
    // A second connection to the same database file writes a name that the form never loaded, so
    // the stored unit no longer matches the one shown.
    qm::db::Connection other;
    other.Open(f.base.paths().Database());
    other.Exec(QStringLiteral("update Dep_Info set DepName='别处'"));
    f.ui.answers = {qm::DlgAnswer::Yes};
    EXPECT_FALSE(qm::Guarded(f.ui, [&] { form.DClick(); }));
    EXPECT_EQ(f.ui.Texts(),
              (QStringList{QStringLiteral("是否要进行修改?"), qm::unit::ChangedQuestion(qm::unit::Load(f.base.db()))}));
    EXPECT_EQ(f.base.Scalar(QStringLiteral("select DepName from Dep_Info")), QStringLiteral("别处"));
}

// 取 消, Esc and the close box over choices typed and not saved ask first, No the default: No keeps
// the form open as typed. A save closes it without a question.
TEST(UnitForm, ClosingOverTypedChoicesAsksFirst) {
    using Step = std::function<void(qm::TFrm_dep&)>;
    // Three ways to close the form; each is crossed with every case below.
    const std::pair<const char*, Step> ways[] = {
        {"Esc", [](qm::TFrm_dep& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
        {"the close box", [](qm::TFrm_dep& form) { form.close(); }},
        {"取 消", [](qm::TFrm_dep& form) { form.BitBtn2->click(); }},
    };
    const struct {
        const char* what;
        bool unit;  // a unit is stored, and shown
        Step type;
        // When this is empty no question is expected and the answer queue stays empty; otherwise
        // the single queued answer replies to the close question.
        std::optional<qm::DlgAnswer> answer;  // none: not asked
    } cases[] = {
        {"a unit as shown", true, nullptr, std::nullopt},
        {"no unit, nothing typed", false, nullptr, std::nullopt},
        {"a unit's name typed over, No", true,
         [](qm::TFrm_dep& form) { form.Edit1->setText(QStringLiteral("新名称")); }, qm::DlgAnswer::No},
        {"a unit's class changed, Yes", true, [](qm::TFrm_dep& form) { form.SetRG2(2); }, qm::DlgAnswer::Yes},
        {"a first unit typed, No", false, FillFirstUnit, qm::DlgAnswer::No},
        {"a first unit typed, Yes", false, FillFirstUnit, qm::DlgAnswer::Yes},
    };
    // Each pair runs on a fresh fixture, so stored rows and queued answers never leak from one
    // pair to the next.
    for (const auto& [way, close] : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way) + ": " + c.what);
            Fixture f;
            if (c.unit) f.Unit();
            qm::TFrm_dep form(f.ctx, f.cmd);
            form.FormShow();
            // Without show() the form would never be visible, and the isVisible check could not
            // tell whether the close took effect.
            form.show();
            if (c.type) c.type(form);
            // The choices are taken before closing so the later check can prove that neither
            // answer alters what was typed.
            const qm::UnitChoice typed = form.Choice();
            f.ui.Clear();
            if (c.answer) f.ui.answers = {*c.answer};
            close(form);
            EXPECT_EQ(f.ui.Texts(), c.answer ? QStringList{qm::unit::kCloseUnsaved} : QStringList{});
            EXPECT_TRUE(!c.answer || (f.ui.Last() && f.ui.Last()->buttons == DlgButtons::YesNoDefaultNo));
            // Only a No keeps the form open; a case with no question and a Yes both expect it
            // closed.
            EXPECT_EQ(form.isVisible(), c.answer == qm::DlgAnswer::No);
            EXPECT_TRUE(form.Choice() == typed);
            // The row count stays 1 with a stored unit and 0 without, so even Yes closes without
            // saving.
            EXPECT_EQ(Rows(f), c.unit ? 1 : 0);
        }
    }
    // A save through the D button closes the form with only the save message, and no close
    // question.
    Fixture f;
    qm::TFrm_dep form(f.ctx, f.cmd);
    form.FormShow();
    form.show();
    FillFirstUnit(form);
    form.D->click();
    EXPECT_EQ(f.ui.Texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(UnitForm, ANameWithAnApostropheIsStoredIntact) {
    Fixture f;
    qm::TFrm_dep form(f.ctx, f.cmd);
    // The quotes and the SQL fragment have to come back unchanged; the Scalar query can still read
    // Dep_Info afterwards, so the table survived the save.
    form.Edit1->setText(QStringLiteral("O'Brien's 公司'); drop table Dep_Info; --"));
    TypeCode(form, QStringLiteral("ABCDEFGH9"));
    form.DClick();
    EXPECT_EQ(f.base.Scalar(QStringLiteral("select DepName from Dep_Info")),
              QStringLiteral("O'Brien's 公司'); drop table Dep_Info; --"));
}

// The name goes into every upload (frmc: 100 bytes of GBK): one the uploads cannot carry whole
// is refused with its reason, and nothing is saved.
TEST(UnitForm, ANameTheUploadsCannotCarryIsRefusedAndNotSaved) {
    Fixture f;
    qm::TFrm_dep form(f.ctx, f.cmd);
    TypeCode(form, QStringLiteral("ABCDEFGH9"));
    // 50 copies of U+5355 take 100 bytes in GBK, so fifty plus "a" takes 101, and the refusal is
    // expected to name "101个字节".
    const QString fifty = QString(50, QChar(0x5355));  // 单, two bytes each
    const struct {
        QString name;
        QString said;
    } cases[] = {
        {QStringLiteral("某\t单位"), QStringLiteral("控制字符")},
        {QStringLiteral("某") + QChar(0xD800) + QStringLiteral("单位"), QStringLiteral("控制字符")},
        {QStringLiteral("某单位😀"), QStringLiteral("“😀”")},
        {fifty + QStringLiteral("a"), QStringLiteral("101个字节")},
    };
    for (const auto& c : cases) {
        form.Edit1->setText(c.name);
        f.ui.Clear();
        form.DClick();
        // Each bad name gives exactly one message; the name is streamed out so a failure shows
        // which case it was.
        ASSERT_EQ(f.ui.Texts().size(), 1) << c.name.toStdString();
        EXPECT_TRUE(f.ui.Texts()[0].contains(c.said)) << f.ui.Texts()[0].toStdString();
        EXPECT_EQ(Rows(f), 0);
    }
    // A hundred bytes fit.
    form.Edit1->setText(fifty);
    // Exactly 100 bytes is accepted and stored unchanged, so the limit includes 100.
    f.ui.Clear();
    form.DClick();
    EXPECT_EQ(f.ui.Texts(), QStringList{QStringLiteral("保存成功！")});
    EXPECT_EQ(f.base.Scalar(QStringLiteral("select DepName from Dep_Info")), fifty);
}

TEST(UnitForm, AnIllegalCodeCharacterIsReportedWhileTypingAndRefusedOnSave) {
    Fixture f;
    f.cmd.FormShow();
    f.ui.Clear();
    qm::TFrm_dep form(f.ctx, f.cmd);
    form.Edit1->setText(QStringLiteral("某单位"));
    // The '-' in Code[4] gives 非法字符 once while it is typed, but the box keeps the character.
    TypeCode(form, QStringLiteral("1234-678X"));
    EXPECT_EQ(f.ui.Texts(), QStringList{QStringLiteral("非法字符")});
    EXPECT_EQ(form.Code[4]->text(), QStringLiteral("-"));  // it stays in the box
    f.ui.Clear();
    form.DClick();
    EXPECT_EQ(f.ui.Texts(), QStringList{QStringLiteral("请确认单位名称或法人代码是否填写正确！")});
    EXPECT_EQ(Rows(f), 0);
    // Rejected shows the failed save did not close the form.
    EXPECT_EQ(form.result(), QDialog::Rejected);  // the form stays open
    EXPECT_EQ(f.cmd.caption, QStringLiteral("Quillmarsh.2012版[未登记]"));

    // A Chinese character or an empty box is refused the same way.
    f.ui.Clear();
    // Retyping the whole code removes the '-', so Code[3] is the only bad box in this check.
    TypeCode(form, QStringLiteral("12345678X"));
    form.Code[3]->setText(QStringLiteral("中"));
    f.ui.Clear();
    form.DClick();
    EXPECT_EQ(f.ui.Texts(), QStringList{QStringLiteral("请确认单位名称或法人代码是否填写正确！")});
    // An empty box is refused as well; only the row count is checked here.
    form.Code[3]->clear();
    form.DClick();
    EXPECT_EQ(Rows(f), 0);
}

TEST(UnitForm, AnOrganCannotBeAConstructionOrIndustrialUnit) {
    Fixture f;
    qm::TFrm_dep form(f.ctx, f.cmd);
    // The class and founding choices are made first so that SetRG(0) has something to reset: both
    // go back to 0, and DateCb and Cb1 are disabled.
    form.SetRG2(2);
    form.SetRg3(1);
    form.SetRG(0);
    EXPECT_EQ(form.RG2(), 0);
    EXPECT_EQ(form.Rg3(), 0);
    EXPECT_FALSE(form.DateCb->isEnabled());
    EXPECT_FALSE(form.Cb1->isEnabled());

    form.SetRG2(1);
    EXPECT_EQ(form.RG2(), 0);
    form.SetRG2(2);
    EXPECT_EQ(form.RG2(), 0);
    // Each refused SetRG2 shows its own message, with the program's name as the title, and leaves
    // RG2 at 0.
    ASSERT_EQ(f.ui.shown.size(), 2u);
    EXPECT_EQ(f.ui.shown[0].text, QStringLiteral("机关单位，不可能是资质建筑业单位！"));
    EXPECT_EQ(f.ui.shown[0].title, QStringLiteral("Quillmarsh.2012版"));
    EXPECT_EQ(f.ui.shown[1].text, QStringLiteral("机关单位，不可能是规模以上工业单位！"));

    // Switching back from organ and choosing class 1 enables Cb1 again, showing 有总承包和专业承包资质 as its
    // current text.
    form.SetRG(1);
    form.SetRG2(1);
    EXPECT_TRUE(form.Cb1->isEnabled());
    EXPECT_EQ(form.Cb1->currentText(), QStringLiteral("有总承包和专业承包资质"));
}

TEST(UnitForm, FoundedThisYearWithoutAMonthAsksForItAndWritesNothing) {
    Fixture f;
    qm::TFrm_dep form(f.ctx, f.cmd);
    form.Edit1->setText(QStringLiteral("某单位"));
    TypeCode(form, QStringLiteral("12345678X"));
    form.SetRg3(1);
    // Founded this year (Rg3 1) with no month chosen: the save shows one box with only a Yes
    // button, Guarded returns false and no row is written.
    EXPECT_FALSE(qm::Guarded(f.ui, [&] { form.DClick(); }));
    ASSERT_EQ(f.ui.shown.size(), 1u);
    EXPECT_EQ(f.ui.shown[0].text, QStringLiteral("请输入创办月份。"));
    EXPECT_EQ(f.ui.shown[0].buttons, DlgButtons::YesOnly);
    EXPECT_EQ(Rows(f), 0);
}

TEST(UnitRules, MappingOfTheChoicesToTheStoredTexts) {
    namespace u = qm::unit;
    // ClassOf takes the organ choice, the class choice and the Cb1 text; with class 1,
    // kGeneralContract gives "是1" and any other text, here empty, gives "是2".
    EXPECT_EQ(u::ClassOf(1, 0, u::kGeneralContract).DepInfoText(), QStringLiteral("否"));
    EXPECT_EQ(u::ClassOf(1, 1, u::kGeneralContract).DepInfoText(), QStringLiteral("是1"));
    EXPECT_EQ(u::ClassOf(1, 1, QString()).DepInfoText(), QStringLiteral("是2"));
    EXPECT_EQ(u::ClassOf(1, 2, u::kGeneralContract).DepInfoText(), QStringLiteral("规上"));
    EXPECT_EQ(u::ClassOf(0, 0, QString()).DepTypeText(), QStringLiteral("机关单位"));
    EXPECT_EQ(u::ClassOf(1, 0, QString()).DepTypeText(), QStringLiteral("企业事业单位"));
    // An organ gives CreateMon "99" whatever the month index; otherwise the index is stored as
    // text, 0 included.
    EXPECT_EQ(u::CreateMonOf(0, 5).Text(), QStringLiteral("99"));
    EXPECT_EQ(u::CreateMonOf(1, 11).Text(), QStringLiteral("11"));
    EXPECT_EQ(u::CreateMonOf(1, 0).Text(), QStringLiteral("0"));
    EXPECT_EQ(u::ClassTextOf(0, 0, QString()), QStringLiteral("机关单位"));
    EXPECT_EQ(u::ClassTextOf(1, 0, QString()), QStringLiteral("其他企业事业单位"));
    // The code check accepts digits and upper-case letters and refuses lower case, eight
    // characters, and a '/'.
    EXPECT_TRUE(u::IsValidCode(QStringLiteral("0123ABCZ9")));
    EXPECT_FALSE(u::IsValidCode(QStringLiteral("0123abcz9")));
    EXPECT_FALSE(u::IsValidCode(QStringLiteral("0123ABCZ")));
    EXPECT_FALSE(u::IsValidCode(QStringLiteral("0123/BCZ9")));
}

}  // namespace

namespace {

using Fixture2 = qm::test::MainFixture;

TEST(UnitForm, LoadingTheStoredUnitPutsItsClassBackInTheStatusBar) {
    Fixture2 f;
    // The stored unit has CreateMon "99", type 企业事业单位 and class 规上, and showing the main window
    // maps these to 规模以上工业单位 in panel[1].
    f.Unit(QStringLiteral("99"), QStringLiteral("企业事业单位"), QStringLiteral("规上"));
    f.cmd.FormShow();
    ASSERT_EQ(f.cmd.panel[1], QStringLiteral("规模以上工业单位"));
    {
        // A refused save shows the unsaved class...
        qm::TFrm_dep form(f.ctx, f.cmd);
        form.FormShow();
        // The save fails because the name is empty, yet panel[1] already shows the class that was
        // chosen and not saved.
        form.SetRG2(1);
        form.Edit1->clear();
        form.DClick();
        ASSERT_EQ(f.cmd.panel[1], QStringLiteral("有总承包和专业承包资质的建筑业单位"));
    }
    // ...until the form loads the stored unit again.
    qm::TFrm_dep again(f.ctx, f.cmd);
    // A new form's FormShow sets panel[1] again from the stored row.
    again.FormShow();
    EXPECT_EQ(f.cmd.panel[1], QStringLiteral("规模以上工业单位"));

    const char* const cases[][3] = {
        {"机关单位", "否", "机关单位"},
        {"企业事业单位", "是1", "有总承包和专业承包资质的建筑业单位"},
        {"企业事业单位", "是2", "有劳务分包资质的建筑业单位"},
        {"企业事业单位", "否", "(unchanged)"},  // the class "否" leaves the panel as it was
    };
    for (const auto& c : cases) {
        Fixture2 g;
        g.Unit(QStringLiteral("99"), QString::fromUtf8(c[0]), QString::fromUtf8(c[1]));
        // The marker shows which case leaves panel[1] untouched: the class "否" on a non-organ
        // unit.
        g.cmd.panel[1] = QStringLiteral("(unchanged)");
        qm::TFrm_dep form(g.ctx, g.cmd);
        form.FormShow();
        EXPECT_EQ(g.cmd.panel[1], QString::fromUtf8(c[2])) << c[0] << c[1];
    }
}

}  // namespace
