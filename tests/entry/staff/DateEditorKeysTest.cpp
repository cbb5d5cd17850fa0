// The birth-date and name editors of the three staff sheets, left by every key: only a month
// the user chose, or a name the user typed, reaches the cell; no key that leaves an editor
// closes the sheet under it. The keys are pressed, as a person presses them.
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
    explicit OpenSheet(Kind kind) : env("否", kind == Kind::Batch ? "0" : "4") {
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

    MonputEnv env;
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

TEST(DateEditorKeys, OnlyAChosenMonthOrATypedNameWritesTheCellAndNoKeyClosesTheSheet) {
    struct Case {
        const char* what;
        int col;  // 6 the birth date, its year box opened; 1 the name, "B" typed on its end
        std::vector<Press> keys;
        const char* written;  // the cell afterwards (months as the sheet pads them); null: as it was
    };
    const Press enter{Qt::Key_Return}, tab{Qt::Key_Tab}, esc{Qt::Key_Escape}, down{Qt::Key_Down};
    const Case cases[] = {
        {"Enter on the year, Enter on the month", 6, {enter, enter}, nullptr},
        {"Enter, then Tab", 6, {enter, tab}, nullptr},
        {"Tab, then Tab", 6, {tab, tab}, nullptr},
        {"keypad Enter twice", 6, {{Qt::Key_Enter, Qt::KeypadModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}, nullptr},
        {"Esc on the year", 6, {esc}, nullptr},
        {"Esc on the month", 6, {enter, esc}, nullptr},
        {"Shift+Tab back to the year, then Esc", 6, {tab, {Qt::Key_Backtab, Qt::ShiftModifier}, esc}, nullptr},
        {"a year chosen alone", 6, {down, enter, enter}, nullptr},
        {"a month chosen by the arrow", 6, {enter, down}, "1942-02"},
        {"a year and a month chosen", 6, {down, tab, down, down}, "1943-02"},
        {"the name left by Enter", 1, {enter}, "甲B"},
        {"the name left by Tab", 1, {tab}, "甲B"},
        {"the name left by Esc", 1, {esc}, nullptr},
    };
    for (Kind kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.what);
            OpenSheet s(kind);
            const QString before = s.book->GetCellText(3, c.col);
            ASSERT_EQ(before, c.col == 1 ? "甲" : "1980-05");
            s.dblClick(3, c.col);
            ASSERT_EQ(QApplication::focusWidget(), c.col == 1 ? static_cast<QWidget*>(s.name) : s.year);
            if (c.col == 1) QTest::keyClicks(s.name, "B");
            for (const Press& p : c.keys) OpenSheet::Press(p.key, p.mods);
            QString want = c.written ? QString::fromUtf8(c.written) : before;
            if (kind == Kind::ErrorList && c.col == 6 && c.written) want.replace("-0", "-");  // months unpadded
            EXPECT_EQ(s.book->GetCellText(3, c.col), want);
            EXPECT_TRUE(s.name->isHidden() && s.year->isHidden() && s.month->isHidden());
            EXPECT_TRUE(s.form->isVisible());  // Esc left the editor, not the sheet
            // The focus is back in the sheet, and leaving it later writes nothing more.
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && s.form->isAncestorOf(focus) && focus != s.name && focus != s.year && focus != s.month);
        }
    }
}

}  // namespace
}  // namespace qm
