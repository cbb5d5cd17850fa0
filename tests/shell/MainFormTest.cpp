/*
 * Builds a temporary database holding a registered enterprise, its staff and its wages, then a
 * data module and main window over it, and checks what the window offers. Window writes the rows,
 * closes the base's own connection, creates TDataModule1 and TFrm_main, runs DataModuleCreate and
 * shows the form; tests then find menu and tool bar items by action name. Whether the
 * start-of-period staff list exists decides whether the summary items are enabled. Forms not yet
 * available report through the status text, and the top-level exit closes both the window and the
 * data module's connection.
 */
#include "core/base/ScriptedUiService.h"
#include "core/db/DataModule.h"
#include "shell/MainForm.h"
#include "shell/UnitForm.h"
#include "tests/shell/MainFixture.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// A registered enterprise with a start-of-period list (unless told otherwise) and staff and wages
// of January and February.
struct Window {
    qm::test::TempBase base;
    qm::ScriptedUiService ui;
    std::unique_ptr<qm::TDataModule1> dm;
    std::unique_ptr<qm::TFrm_main> main;

    // Month 0 rows form the start-of-period list, so initialList only moves the loop's start from
    // 0 to 1; wages are always written for months 1 and 2.
    explicit Window(bool initialList = true) {
        base.db().Exec(QStringLiteral(
            "insert into Dep_Info values('青石湾建设工程有限公司','91320500X','企业事业单位','是1','1','99')"));
        for (int m = initialList ? 0 : 1; m <= 2; ++m)
            base.db().Exec(
                QStringLiteral("insert into Staff_moninfo(sMon,sName,sNumber,sIsok) values(?,'张三','001','1')"), {m});
        for (int m = 1; m <= 2; ++m)
            base.db().Exec(
                QStringLiteral(
                    "insert into Wage_Info(Smon,sNumber,sName,sTotal,sFlag,wFlag) values(?,'001','张三',3000,'1','1')"),
                {m});
        // The base's connection is closed before the data module opens the database at the same
        // path.
        base.db().Close();
        dm = std::make_unique<qm::TDataModule1>(base.paths().Database(), ui);
        main = std::make_unique<qm::TFrm_main>(*dm, ui, base.paths());
        dm->DataModuleCreate();
        main->resize(1000, 640);
        main->show();
    }
    ~Window() { main->close(); }

    // Returns the visible, non-separator item texts under the top-level menu with that title; an
    // unknown title gives an empty list.
    QStringList Captions(const QString& menuTitle) const {
        QStringList out;
        for (QAction* top : main->menuBar()->actions()) {
            if (top->text() != menuTitle || !top->menu()) continue;
            for (QAction* a : top->menu()->actions())
                if (!a->isSeparator() && a->isVisible()) out << a->text();
        }
        return out;
    }
};

TEST(MainWindow, MenusToolBarAndStatusBarOfARegisteredUnit) {
    Window w;
    // A registered unit with data opens without any dialog.
    EXPECT_TRUE(w.ui.shown.empty());
    EXPECT_EQ(w.main->windowTitle(), QStringLiteral("Quillmarsh.2012版"));
    EXPECT_EQ(w.main->PanelText(0), QStringLiteral("当前单位： 青石湾建设工程有限公司"));
    EXPECT_EQ(w.main->PanelText(1), QStringLiteral("有总承包和专业承包资质的建筑业单位"));

    QStringList tops;
    for (QAction* a : w.main->menuBar()->actions())
        if (a->isVisible()) tops << a->text();
    EXPECT_EQ(tops, (QStringList{QStringLiteral("从业人员管理"), QStringLiteral("工资录入"), QStringLiteral("数据汇总"),
                                 QStringLiteral("系统管理"), QStringLiteral("退出")}));
    EXPECT_EQ(w.Captions(QStringLiteral("从业人员管理")),
              (QStringList{QStringLiteral("单位基本信息"), QStringLiteral("期初人员情况"), QStringLiteral("退出")}));
    EXPECT_EQ(w.Captions(QStringLiteral("数据汇总")),
              (QStringList{QStringLiteral("年末人才资源情况汇总"), QStringLiteral("按人员分类工资情况汇总"),
                           QStringLiteral("从业人员及工资总额季报"), QStringLiteral("从业人员及工资总额年报"),
                           QStringLiteral("工资发放清单")}));
    EXPECT_EQ(w.Captions(QStringLiteral("系统管理")),
              (QStringList{QStringLiteral("关于本系统"), QStringLiteral("填写说明"), QStringLiteral("系统使用说明"),
                           QStringLiteral("清空期初从业人员"), QStringLiteral("初始化系统"), QStringLiteral("数据备份"),
                           QStringLiteral("数据还原"), QStringLiteral("导入历史数据[仅Korvath省]")}));
    EXPECT_EQ(w.main->Action(QStringLiteral("N21"))->text(), QStringLiteral("清空月度工资 "));

    // Months 1 to 3 are open; the wage and summary menus are enabled.
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(w.main->Action(QStringLiteral("N90") + QString::number(k))->isEnabled(), k <= 3) << k;
    EXPECT_TRUE(w.main->Action(QStringLiteral("N8"))->isEnabled());
    EXPECT_TRUE(w.main->Action(QStringLiteral("N2"))->isEnabled());
    EXPECT_TRUE(w.main->Action(QStringLiteral("N72"))->isVisible());
    EXPECT_FALSE(w.main->Action(QStringLiteral("N73"))->isVisible());
    EXPECT_FALSE(w.main->Action(QStringLiteral("N61"))->isEnabled());

    QToolBar* tb = w.main->findChild<QToolBar*>();
    ASSERT_NE(tb, nullptr);
    QStringList tools;
    for (QAction* a : tb->actions())
        if (a->isVisible()) tools << a->iconText();
    EXPECT_EQ(tools, (QStringList{QStringLiteral("工资录入"), QStringLiteral("工资情况"), QStringLiteral("季  报"),
                                  QStringLiteral("年  报"), QStringLiteral("退  出")}));

    // The progress bar holds values at the nearest end.
    w.main->Pb().SetPosition(140);
    EXPECT_EQ(w.main->Pb().Position(), 100);
    w.main->Pb().SetPosition(-3);
    EXPECT_EQ(w.main->Pb().Position(), 0);

    // The show handler runs once only.
    w.main->hide();
    w.main->show();
    EXPECT_TRUE(w.ui.shown.empty());

    // Screenshots of the window, two menus and the unit form are saved only when QM_SHOT_DIR is
    // set; no check depends on them.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(dir);
        w.main->grab().save(dir + QStringLiteral("/main-window.png"));
        auto* wages = w.main->Action(QStringLiteral("N8"))->menu();
        wages->popup(w.main->mapToGlobal(QPoint(100, 30)));
        wages->grab().save(dir + QStringLiteral("/menu-wages.png"));
        wages->hide();
        auto* sums = w.main->Action(QStringLiteral("N2"))->menu();
        sums->popup(w.main->mapToGlobal(QPoint(200, 30)));
        sums->grab().save(dir + QStringLiteral("/menu-sums.png"));
        sums->hide();
        qm::TFrm_dep form(w.main->context(), w.main->commands(), w.main.get());
        form.FormShow();
        form.grab().save(dir + QStringLiteral("/unit-form.png"));
    }
}

// The tool bar's summaries are those of 数据汇总: without a start-of-period list, none yet or one
// cleared by 清空期初从业人员, they are disabled with the menu and a click opens nothing.
TEST(MainWindow, TheToolBarsSummariesAreEnabledWithTheSummaryMenu) {
    enum class List { Kept, Cleared, None };
    const std::pair<List, bool> cases[] = {{List::Kept, true}, {List::Cleared, false}, {List::None, false}};
    for (const auto& [list, enabled] : cases) {
        SCOPED_TRACE(int(list));
        Window w(list != List::None);
        qm::test::FormRecorder rec;
        // Every placeholder form is registered with a factory that records its use, so an enabled
        // summary counts as opened without showing a real form.
        for (const QString& n : qm::PlaceholderFormNames())
            w.main->forms().Register(n, [&rec, n](qm::AppContext&, const qm::FormArgs& args) {
                return std::unique_ptr<qm::IForm>(std::make_unique<qm::test::RecordingForm>(rec, n, args));
            });
        if (list == List::Cleared) {
            // One Yes answer is scripted for the confirmation N34 asks, so the list is cleared.
            w.ui.answers = {qm::DlgAnswer::Yes};
            w.main->Action(QStringLiteral("N34"))->trigger();
        }
        ASSERT_EQ(w.main->Action(QStringLiteral("N2"))->isEnabled(), enabled);
        // 年报 and the hidden 人才资源 are the menu's items themselves.
        EXPECT_EQ(w.main->Action(QStringLiteral("SpeedButton7")), w.main->Action(QStringLiteral("N66")));
        EXPECT_EQ(w.main->Action(QStringLiteral("SpeedButton6")), w.main->Action(QStringLiteral("N42")));
        EXPECT_EQ(w.main->Action(QStringLiteral("N42"))->isEnabled(), enabled);
        auto* tb = w.main->findChild<QToolBar*>();
        for (const char* name : {"SpeedButton7", "SpeedButton3", "SpeedButton5"}) {
            SCOPED_TRACE(name);
            QAction* a = w.main->Action(QString::fromLatin1(name));
            auto* button = qobject_cast<QToolButton*>(tb->widgetForAction(a));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(a->isEnabled(), enabled);
            EXPECT_EQ(button->isEnabled(), enabled);
            w.ui.Clear();
            rec.uses.clear();
            // Both the button click and a direct trigger are sent; a disabled QAction or button
            // ignores them, so a use or a message must appear exactly when the summaries are
            // enabled.
            button->click();
            a->trigger();
            // Enabled, each opens its form or says why it cannot.
            EXPECT_EQ(rec.uses.size() + w.ui.shown.size() > 0, enabled) << rec.Shown().join(' ').toStdString();
        }
        // 工资录入 stays: without the list it says so and opens the batch sheet.
        EXPECT_TRUE(w.main->Action(QStringLiteral("SpeedButton8"))->isEnabled());
    }
}

TEST(MainWindow, ACommandToAFormNotYetAvailableSaysSoInTheStatusBar) {
    Window w;
    // N14 opens a form not yet available: its message goes to the status text, and no dialog is
    // shown.
    w.main->Action(QStringLiteral("N14"))->trigger();
    EXPECT_EQ(w.main->commands().statusText, QStringLiteral("“工资发放清单”功能尚未提供。"));
    EXPECT_TRUE(w.ui.shown.empty());
}

TEST(MainWindow, TheTopLevelExitClosesTheConnectionAndTheWindow) {
    Window w;
    // N4 hides the window and closes the data module's database connection.
    w.main->Action(QStringLiteral("N4"))->trigger();
    EXPECT_FALSE(w.main->isVisible());
    EXPECT_FALSE(w.dm->ADOConn.IsOpen());
}

}  // namespace
