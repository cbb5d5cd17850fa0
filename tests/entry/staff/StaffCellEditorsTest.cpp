// The name edit and birth-date boxes of the three staff sheets, opened on a stored row and left
// by every key, the wheel, a double-click elsewhere and a scroll, as a person does it: an
// editor opens on the cell's value, writes only into the cell it was opened on and only what
// the person confirmed, and no key that leaves it closes the sheet under it. What reaches the
// database through the sheet's own save is read back.
#include "entry/staff/AllputForm.h"
#include "entry/staff/MonputForm.h"
#include "entry/staff/StaffCellEditors.h"
#include "entry/staff/WrongForm.h"
#include "sheet/SheetView.h"
#include "tests/entry/staff/ListWindow.h"
#include "tests/entry/staff/MonputTestSupport.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>

namespace qm {
namespace {

using test::MonputEnv;

enum class Kind { Batch, MonthList, ErrorList };

// One sheet opened over stored persons, 甲 born 1980-05 in row 3 and `others` more below, as
// its user sees it.
struct OpenSheet {
    explicit OpenSheet(Kind kind, int others = 1) : kind(kind), env("否", kind == Kind::Batch ? "0" : "4") {
        mon = kind == Kind::Batch ? 0 : 4;
        // The error list shows failing rows only.
        const QString isok = kind == Kind::ErrorList ? "0" : "1", edu = kind == Kind::ErrorList ? "大专" : "大学本科";
        env.Store(mon, "甲", "1", isok, edu);
        for (int i = 0; i < others; ++i)
            env.Store(mon, QStringLiteral("乙%1").arg(i), QString::number(i + 2), isok, edu);
        switch (kind) {
        case Kind::Batch: {
            batch = std::make_unique<TFrm_allput>(env.ctx, Month::Start());
            form = batch.get();
            book = &batch->Book();
            view = batch->View();
            break;
        }
        case Kind::MonthList: {
            list.emplace(env, Month(4));
            form = list->w.data();
            book = &list->w->Sheet();
            view = list->w->View();
            break;
        }
        case Kind::ErrorList: {
            errors = std::make_unique<WrongForm>(env.ctx, Month(4));
            TFrm_wrong* f = &errors->Form();
            f->FormShow();
            f->FormActivate();
            form = f;
            book = &f->Sheet();
            view = f->View();
            break;
        }
        }
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        StaffCellEditors& ed = Editors();
        year = ed.DT1;
        month = ed.DT2;
        name = ed.Name;
    }
    StaffCellEditors& Editors() const {
        return kind == Kind::Batch       ? batch->Editors()
               : kind == Kind::MonthList ? list->w->Editors()
                                         : errors->Form().Editors();
    }
    // The sheet's own save button.
    void Save() {
        if (kind == Kind::Batch) batch->BitBtn7Click();
        if (kind == Kind::MonthList) list->w->B3Click();
        if (kind == Kind::ErrorList) errors->Form().BitBtn2Click();
    }
    // A double-click as the person gives it, on the pane that shows the cell.
    void DoubleClick(int row, int col) const {
        QTableView* t = view->TableAt(row, col);
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {},
                           t->visualRect(t->model()->index(row - 1, col - 1)).center());
    }
    // The wheel turned by `steps` notches over a widget (down: positive).
    static void Wheel(QWidget* w, int steps) {
        const QPointF at = QRectF(w->rect()).center();
        QWheelEvent e(at, w->mapToGlobal(at), {}, QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    }
    // A key as the person presses it: to whatever holds the focus.
    static void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, Qt::Key(key), mods);
    }
    QString Stored(const char* column, const QString& name = QStringLiteral("甲")) {
        return env.tb.Scalar(QStringLiteral("select %1 from Staff_moninfo where sMon=? and sName=?").arg(column),
                             {mon, name});
    }

    Kind kind;
    int mon = 0;
    MonputEnv env;
    std::unique_ptr<TFrm_allput> batch;
    std::optional<test::ListWindow> list;
    std::unique_ptr<WrongForm> errors;
    QWidget* form = nullptr;
    TSheetBook* book = nullptr;
    SheetView* view = nullptr;
    QComboBox *year = nullptr, *month = nullptr;
    QLineEdit* name = nullptr;
};

using Step = std::function<void(OpenSheet&)>;
Step Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return [=](OpenSheet&) { OpenSheet::Press(key, mods); };
}
const Step enter = Key(Qt::Key_Return), tab = Key(Qt::Key_Tab), esc = Key(Qt::Key_Escape), down = Key(Qt::Key_Down),
           backtab = Key(Qt::Key_Backtab, Qt::ShiftModifier);
Step Typed(const char* text) {
    return [=](OpenSheet&) { QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text)); };
}
const Step wheelOnMonth = [](OpenSheet& s) { OpenSheet::Wheel(s.month, 1); };
// The month box's list opened by F4, the next month highlighted, and the list left by `key`:
// Enter picks it, Esc picks nothing and the boxes are then left by Esc.
Step MonthList(Qt::Key key) {
    return [key](OpenSheet& s) {
        s.month->setFocus();
        QTest::keyClick(s.month, Qt::Key_F4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.month->view()->isVisible(); }));
        QTest::keyClick(s.month->view(), Qt::Key_Down);
        QTest::keyClick(s.month->view(), key);
        if (key != Qt::Key_Escape) return;
        ASSERT_EQ(QApplication::focusWidget(), s.month);
        OpenSheet::Press(Qt::Key_Escape);
    };
}
Step DoubleClickOn(int row, int col) {
    return [=](OpenSheet& s) { s.DoubleClick(row, col); };
}
// The sheet scrolled by the wheel until row 3 is out of sight, and back: the open editor hides
// with its cell and comes back over it, the keys with it.
const Step scrollAwayAndBack = [](OpenSheet& s) {
    QWidget* open = s.name->isVisible() ? static_cast<QWidget*>(s.name) : s.year;
    OpenSheet::Wheel(s.view->Table()->viewport(), 4);
    EXPECT_TRUE(open->isHidden());
    OpenSheet::Wheel(s.view->Table()->viewport(), -4);
    ASSERT_TRUE(open->isVisible());
    const std::optional<QRect> cell = s.view->ShownCellRect(3, open == s.name ? 1 : 6);
    ASSERT_TRUE(cell);
    EXPECT_EQ(open->geometry().topLeft(), cell->topLeft());
    EXPECT_EQ(QApplication::focusWidget(), open);
};

const Kind kKinds[] = {Kind::Batch, Kind::MonthList, Kind::ErrorList};
const char* KindName(Kind k) { return k == Kind::Batch ? "batch" : k == Kind::MonthList ? "month list" : "error list"; }

TEST(StaffCellEditors, OnlyWhatThePersonConfirmedReachesTheCellItWasOpenedOnAndTheDatabase) {
    struct Case {
        const char* what;
        int col;  // 6 the birth date (its year box takes the keys); 1 the name, "B" typed on its end
        std::vector<Step> steps;
        const char* written;  // row 3's cell afterwards, months as the sheet pads them; null: as it was
        int others = 1;
    };
    const Case cases[] = {
        {"Enter on the year, Enter on the month", 6, {enter, enter}, nullptr},
        {"Enter, then Tab", 6, {enter, tab}, nullptr},
        {"Tab, then Tab", 6, {tab, tab}, nullptr},
        {"keypad Enter twice",
         6,
         {Key(Qt::Key_Enter, Qt::KeypadModifier), Key(Qt::Key_Enter, Qt::KeypadModifier)},
         nullptr},
        {"Ctrl+Enter, then Esc", 6, {Key(Qt::Key_Return, Qt::ControlModifier), esc}, nullptr},
        {"Esc on the year", 6, {esc}, nullptr},
        {"Esc on the month", 6, {enter, esc}, nullptr},
        {"Shift+Tab back to the year, then Esc", 6, {tab, backtab, esc}, nullptr},
        {"the arrow on the month, then Esc", 6, {enter, down, esc}, nullptr},
        {"a typed year, then Esc", 6, {Typed("1975"), esc}, nullptr},
        {"the wheel over the month, then Esc", 6, {wheelOnMonth, esc}, nullptr},
        {"the month list left by Esc", 6, {MonthList(Qt::Key_Escape)}, nullptr},
        {"the arrow on the year, then a double-click on the header", 6, {down, DoubleClickOn(2, 6)}, nullptr},
        {"the arrow on the year, then a double-click on the number", 6, {down, DoubleClickOn(3, 2), esc}, nullptr},
        {"the year stepped, then Enter, Enter", 6, {down, enter, enter}, "1981-05"},
        {"the month stepped four times, then Enter", 6, {enter, down, down, down, down, enter}, "1980-09"},
        {"a year and a month stepped, Tab, Tab", 6, {down, tab, down, down, tab}, "1981-07"},
        {"a typed year, then Enter, Enter", 6, {Typed("1975"), enter, enter}, "1975-05"},
        {"the wheel over the month, then Enter, Enter", 6, {wheelOnMonth, enter, enter}, "1980-06"},
        {"the next month picked from the list", 6, {MonthList(Qt::Key_Return)}, "1980-06"},
        {"scrolled away and back, the year stepped, Enter, Enter",
         6,
         {scrollAwayAndBack, down, enter, enter},
         "1981-05",
         60},
        {"the name left by Enter", 1, {enter}, "甲B"},
        {"the name left by Tab", 1, {tab}, "甲B"},
        {"the name left by Esc", 1, {esc}, nullptr},
        {"the name left by a double-click on another row's name", 1, {DoubleClickOn(4, 1), esc}, "甲B"},
        {"the name scrolled away and back, then Enter", 1, {scrollAwayAndBack, enter}, "甲B", 60},
    };
    for (Kind kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.what);
            OpenSheet s(kind, c.others);
            const QString before = s.book->GetCellText(3, c.col), header = s.book->GetCellText(2, 6);
            const QString other = s.book->GetCellText(4, c.col);
            ASSERT_EQ(before, c.col == 1 ? "甲" : "1980-05");
            s.DoubleClick(3, c.col);
            ASSERT_EQ(QApplication::focusWidget(), c.col == 1 ? static_cast<QWidget*>(s.name) : s.year);
            if (c.col == 6) {
                // The boxes show the stored date.
                EXPECT_EQ(s.year->currentText(), "1980");
                EXPECT_EQ(s.month->currentText().toInt(), 5);
            }
            if (c.col == 1) QTest::keyClicks(s.name, "B");
            for (const Step& step : c.steps) step(s);
            QString want = c.written ? QString::fromUtf8(c.written) : before;
            if (kind == Kind::ErrorList && c.col == 6 && c.written) want.replace("-0", "-");  // months unpadded
            EXPECT_EQ(s.book->GetCellText(3, c.col), want);
            EXPECT_EQ(s.book->GetCellText(4, c.col), other);
            EXPECT_EQ(s.book->GetCellText(2, 6), header);
            EXPECT_TRUE(s.name->isHidden() && s.year->isHidden() && s.month->isHidden());
            EXPECT_TRUE(s.form->isVisible());  // Esc left the editor, not the sheet
            // The focus is back in the sheet, and leaving it later writes nothing more.
            QWidget* focus = QApplication::focusWidget();
            EXPECT_TRUE(focus && s.form->isAncestorOf(focus) && focus != s.name && focus != s.year && focus != s.month);
            s.Save();
            const QString storedName = c.col == 1 && c.written ? "甲B" : "甲";
            EXPECT_EQ(s.Stored("sBirth", storedName),
                      c.col == 6 && c.written ? QString::fromUtf8(c.written) : "1980-05");
            EXPECT_EQ(s.Stored("sBirth", "乙0"), "1980-05");
        }
    }
}

// A stored date opens the boxes on itself whatever its form; an empty or unreadable one on the
// first month of the preselected year, and a year the list does not offer is shown for that
// opening only.
TEST(StaffCellEditors, TheDateBoxesOpenOnTheStoredDate) {
    const struct {
        const char* cell;
        const char* year;
        int month;
    } cases[] = {
        {"1968-03", "1968", 3}, {"1968-3", "1968", 3},  {"1968年3月", "1968", 3}, {"1968.11", "1968", 11},
        {"", "1942", 1},        {"19680", "1942", 1},   {"1968-13", "1942", 1},   {"abcd-03", "1942", 1},
        {"1921-07", "1921", 7}, {"2010-02", "2010", 2},
    };
    OpenSheet s(Kind::MonthList);
    const int years = s.year->count();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        s.book->SetCellText(3, 6, QString::fromUtf8(c.cell));
        s.DoubleClick(3, 6);
        EXPECT_EQ(s.year->currentText(), c.year);
        EXPECT_EQ(s.month->currentText().toInt(), c.month);
        OpenSheet::Press(Qt::Key_Escape);
        EXPECT_EQ(s.book->GetCellText(3, 6), QString::fromUtf8(c.cell));
        EXPECT_EQ(s.year->count(), years);
    }
}

}  // namespace
}  // namespace qm
