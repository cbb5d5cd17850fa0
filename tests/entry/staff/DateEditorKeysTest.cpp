// The birth-date and name editors of the three staff sheets, left by every key: only a month
// the user chose, or a name the user typed, reaches the cell; no key that leaves an editor
// closes the sheet under it.
#include "entry/staff/AllputForm.h"
#include "entry/staff/MonputCellEditors.h"
#include "entry/staff/MonputForm.h"
#include "entry/staff/WrongForm.h"
#include "sheet/SheetView.h"
#include "tests/entry/staff/ListWindow.h"
#include "tests/entry/staff/MonputTestSupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace qm {
namespace {

using test::MonputEnv;

enum class Kind { Batch, MonthList, ErrorList };

// One sheet opened over one stored person born 1980-05, in row 3, as its user sees it.
struct OpenSheet {
    explicit OpenSheet(Kind kind) : env("否", kind == Kind::Batch ? "0" : "4"), kind(kind) {
        const int mon = kind == Kind::Batch ? 0 : 4;
        // The error list shows failing rows only.
        env.Store(mon, "甲", "1", kind == Kind::ErrorList ? "0" : "1", kind == Kind::ErrorList ? "大专" : "大学本科");
        switch (kind) {
        case Kind::Batch: {
            auto* f = new TFrm_allput(env.ctx, Month::Start());
            batch.reset(f);
            form = f;
            book = &f->Book();
            year = f->DT1;
            month = f->DT2;
            name = f->Name;
            dblClick = [f](int r, int c) { f->SheetBook1DblClick(r, c); };
            break;
        }
        case Kind::MonthList: {
            list.emplace(env, Month(4));
            TFrm_monput* f = list->w.data();
            form = f;
            book = &f->Sheet();
            Take(f->Editors());
            dblClick = [f](int r, int c) { f->SheetBook1DblClick(r, c); };
            break;
        }
        case Kind::ErrorList: {
            errors = std::make_unique<WrongForm>(env.ctx, Month(4));
            TFrm_wrong* f = &errors->Form();
            f->FormShow();
            f->FormActivate();
            form = f;
            book = &f->Sheet();
            Take(f->Editors());
            dblClick = [f](int r, int c) { f->SheetBook1DblClick(r, c); };
            break;
        }
        }
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void Take(MonputCellEditors& ed) {
        year = ed.DT1;
        month = ed.DT2;
        name = ed.Name;
    }
    // A key as the person presses it: to whatever holds the focus.
    static void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, Qt::Key(key), mods);
    }
    QString MonthText(int m) const {
        return kind == Kind::ErrorList ? QString::number(m) : QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    }

    MonputEnv env;
    Kind kind;
    std::unique_ptr<TFrm_allput> batch;
    std::optional<test::ListWindow> list;
    std::unique_ptr<WrongForm> errors;
    QWidget* form = nullptr;
    TSheetBook* book = nullptr;
    QComboBox *year = nullptr, *month = nullptr;
    QLineEdit* name = nullptr;
    std::function<void(int, int)> dblClick;
};

struct Press {
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
};

const Kind kKinds[] = {Kind::Batch, Kind::MonthList, Kind::ErrorList};
const char* KindName(Kind k) { return k == Kind::Batch ? "batch" : k == Kind::MonthList ? "month list" : "error list"; }

TEST(DateEditorKeys, OnlyAChosenMonthWritesTheBirthCellAndNoKeyClosesTheSheet) {
    struct Case {
        const char* what;
        std::vector<Press> keys;
        int writtenMonth;  // 0: the cell keeps its text
        int writtenYear = 1942;
    };
    const Case cases[] = {
        {"Enter on the year, Enter on the month", {{Qt::Key_Return}, {Qt::Key_Return}}, 0},
        {"Enter, then Tab", {{Qt::Key_Return}, {Qt::Key_Tab}}, 0},
        {"Tab, then Tab", {{Qt::Key_Tab}, {Qt::Key_Tab}}, 0},
        {"keypad Enter twice", {{Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}, 0},
        {"Esc on the year", {{Qt::Key_Escape}}, 0},
        {"Esc on the month", {{Qt::Key_Return}, {Qt::Key_Escape}}, 0},
        {"Shift+Tab back to the year, then Esc",
         {{Qt::Key_Tab}, {Qt::Key_Backtab, Qt::ShiftModifier}, {Qt::Key_Escape}},
         0},
        {"a year chosen alone", {{Qt::Key_Down}, {Qt::Key_Return}, {Qt::Key_Return}}, 0},
        {"a month chosen by the arrow", {{Qt::Key_Return}, {Qt::Key_Down}}, 2},
        {"a year and a month chosen", {{Qt::Key_Down}, {Qt::Key_Tab}, {Qt::Key_Down}, {Qt::Key_Down}}, 2, 1943},
    };
    for (Kind kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.what);
            OpenSheet s(kind);
            const QString before = s.book->GetCellText(3, 6);
            ASSERT_EQ(before, "1980-05");
            s.dblClick(3, 6);
            ASSERT_TRUE(s.year->isVisible());
            ASSERT_EQ(QApplication::focusWidget(), s.year);
            for (const Press& p : c.keys) OpenSheet::Press(p.key, p.mods);
            const QString want =
                c.writtenMonth == 0 ? before : QString::number(c.writtenYear) + "-" + s.MonthText(c.writtenMonth);
            EXPECT_EQ(s.book->GetCellText(3, 6), want);
            EXPECT_TRUE(s.year->isHidden());
            EXPECT_TRUE(s.month->isHidden());
            EXPECT_TRUE(s.form->isVisible());  // Esc left the boxes, not the sheet
            EXPECT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_TRUE(s.form->isAncestorOf(QApplication::focusWidget()));
        }
    }
}

TEST(DateEditorKeys, TheNameEditWritesOnEnterAndTabAndEscDropsTheTyping) {
    struct Case {
        const char* what;
        Press key;
        bool written;
    };
    const Case cases[] = {
        {"Enter", {Qt::Key_Return}, true},
        {"Tab", {Qt::Key_Tab}, true},
        {"Esc", {Qt::Key_Escape}, false},
    };
    for (Kind kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.what);
            OpenSheet s(kind);
            s.dblClick(3, 1);
            ASSERT_EQ(QApplication::focusWidget(), s.name);
            QTest::keyClicks(s.name, "B");  // typed on the end of the shown name
            OpenSheet::Press(c.key.key, c.key.mods);
            EXPECT_EQ(s.book->GetCellText(3, 1), c.written ? "甲B" : "甲");
            EXPECT_TRUE(s.name->isHidden());
            EXPECT_TRUE(s.form->isVisible());
            // The focus is back in the sheet, and leaving it later writes nothing more.
            EXPECT_TRUE(s.form->isAncestorOf(QApplication::focusWidget()));
            EXPECT_NE(QApplication::focusWidget(), s.name);
        }
    }
}

}  // namespace
}  // namespace qm
