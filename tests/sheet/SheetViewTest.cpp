// The sheet widget, offscreen: events report 1-based cells, list objects write their cell,
// the clipboard keys run on the model, and a pending edit is committed before handlers run.

#include "core/base/ScriptedUiService.h"
#include "core/sheet/SheetTemplate.h"
#include "sheet/SheetCellCache.h"
#include "sheet/SheetView.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <functional>

using namespace qm;

namespace {
// Converts the UTF-8 byte literals the tests write into cells and list texts, so the Chinese items
// reach the book as the characters written.
QString S(const char* s) { return QString::fromUtf8(s); }

// Each test gets a fresh book with the "staff" template applied and a shown 1200×600 view over it;
// processEvents lets the show and the first layout finish before any event is sent.
struct View : ::testing::Test {
    TSheetBook book;
    std::unique_ptr<SheetView> view;
    void SetUp() override {
        ApplySheetTemplate(book, "staff");
        view = std::make_unique<SheetView>(book);
        view->resize(1200, 600);
        view->show();
        QApplication::processEvents();
    }
    // Centre and Viewport take 1-based sheet coordinates, as the view's signals report them;
    // TableAt picks the pane that shows the cell, so (7,1) goes to the frozen name column's
    // viewport and (50,1), (1,9) and (1,1) to the left, top and corner panes used below.
    QPoint Centre(int r, int c) { return CellCentreIn(view->TableAt(r, c), r, c); }
    static QPoint CellCentreIn(QTableView* t, int r, int c) {
        // The model counts from 0, so cell (5,9) is index (4,8); the point is that cell's centre
        // in the pane's viewport coordinates, where the mouse events are sent.
        return t->visualRect(t->model()->index(r - 1, c - 1)).center();
    }
    QWidget* Viewport(int r, int c) { return view->TableAt(r, c)->viewport(); }
};
}  // namespace

// A double click, a left click and a right press each go to the pane showing the cell, and each
// signal must carry the 1-based row and column of that cell.
TEST_F(View, DoubleClickAndClicksReportTheCell) {
    QSignalSpy dbl(view.get(), &SheetView::DblClick);
    QSignalSpy click(view.get(), &SheetView::Click);
    QSignalSpy rclick(view.get(), &SheetView::RClick);
    QTest::mouseDClick(Viewport(5, 9), Qt::LeftButton, {}, Centre(5, 9));
    // At least one emission is required and only the last is read, so the check holds however many
    // emissions the double click's own presses and releases cause.
    ASSERT_GE(dbl.count(), 1);
    EXPECT_EQ(dbl.last()[0].toInt(), 5);
    EXPECT_EQ(dbl.last()[1].toInt(), 9);
    // A cell of the frozen name column is reported from its pane.
    QTest::mouseClick(Viewport(7, 1), Qt::LeftButton, {}, Centre(7, 1));
    ASSERT_GE(click.count(), 1);
    EXPECT_EQ(click.last()[0].toInt(), 7);
    EXPECT_EQ(click.last()[1].toInt(), 1);
    // A press alone with the right button must emit RClick exactly once, and it also moves the
    // book's selection start to the pressed row.
    QTest::mousePress(Viewport(4, 3), Qt::RightButton, {}, Centre(4, 3));
    ASSERT_EQ(rclick.count(), 1);
    EXPECT_EQ(rclick.last()[0].toInt(), 4);
    EXPECT_EQ(rclick.last()[1].toInt(), 3);
    EXPECT_EQ(book.SelStartRow(), 4);
}

TEST_F(View, PickInAListWritesItsLinkedCell) {
    const int id = book.ObjectIdByName("XL");
    // Items are separated by ';' with a trailing separator; three items, not four, means the empty
    // text after the last ';' makes no item.
    book.SetObjectText(id, S("大学本科;大学专科;初中;"));
    // Column and row here count from 0, so 8 and 4 put the list's top left on cell (5,9), which
    // the geometry check below relies on.
    book.SetObjectPos(id, 8, 4, 9, 4 + 9);  // over (5,9) and nine rows below
    book.SetObjectLink(id, 2, 5, 9);
    // A choice of -1 opens the list with no item chosen, the state the later "nothing chosen"
    // checks also start from.
    book.ObjectSelection(id, -1);
    book.ObjectVisible(id, true);
    // processEvents lets the view lay out the new list widget before its geometry is read.
    QApplication::processEvents();
    QListWidget* list = view->ObjectWidget(id);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    // The list covers its cell.
    const QRect cell = view->CellRect(5, 9);
    EXPECT_EQ(list->geometry().topLeft(), cell.topLeft());
    // The top left must match exactly; only the width may differ, by at most one pixel.
    EXPECT_NEAR(list->geometry().width(), cell.width(), 1);  // the grid line
    QSignalSpy picked(&book, &TSheetBook::objectPicked);
    const QRect item = list->visualItemRect(list->item(1));
    // Item 1 is the second one, so the linked cell gets "大学专科" with no separator, and the book
    // emits objectPicked once for the pick.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(book.GetCellText(5, 9), S("大学专科"));
    EXPECT_EQ(picked.count(), 1);
    // Hiding the object through the book removes its widget at once, with no event processing in
    // between.
    book.ObjectVisible(id, false);
    EXPECT_EQ(view->ObjectWidget(id), nullptr);
}

TEST_F(View, AListShowsItsItemsWholeAndClosesOnAPickEnterEscOrAPressElsewhere) {
    const int id = book.ObjectIdByName("sexCom");
    book.SetObjectText(id, S("女;专业技术岗位工作人员;"));
    // open(row) puts the list's top left on (row,3) with four rows below, links it to that cell,
    // clears its choice, shows it and returns its widget; after a close ObjectWidget is null, so
    // each opening reads the widget anew.
    auto open = [&](int row) {
        book.SetObjectPos(id, 2, row - 1, 3, row + 3);
        book.SetObjectLink(id, 2, row, 3);
        book.ObjectSelection(id, -1);
        book.ObjectVisible(id, true);
        QApplication::processEvents();
        return view->ObjectWidget(id);
    };
    QListWidget* list = open(5);
    ASSERT_NE(list, nullptr);
    // The list must be at least as wide as its widest item plus a vertical scroll bar, so the long
    // second item shows whole even when the bar appears.
    EXPECT_GE(list->width(), list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width());
    // Through the window, as a real click comes: the window sees the press before the list.
    const QPoint item = list->viewport()->mapTo(view.get(), list->visualItemRect(list->item(1)).center());
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(t, item, view->mapToGlobal(item), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(view->windowHandle(), &click);
    }
    // The pick writes the long item into (5,3) and closes the list, so its widget is gone.
    EXPECT_EQ(book.GetCellText(5, 3), S("专业技术岗位工作人员"));
    EXPECT_EQ(view->ObjectWidget(id), nullptr);
    // Return on a list with nothing chosen hides the object and writes nothing; Escape does the
    // same.
    QTest::keyClick(open(6), Qt::Key_Return);  // nothing chosen: closes, writes nothing
    EXPECT_FALSE(book.Object(id).visible);
    QTest::keyClick(open(6), Qt::Key_Escape);
    EXPECT_FALSE(book.Object(id).visible);
    open(6);
    // A press on another cell of the body closes the open list too, and with no choice made (6,3)
    // stays empty.
    QTest::mouseClick(Viewport(9, 5), Qt::LeftButton, {}, Centre(9, 5));
    EXPECT_FALSE(book.Object(id).visible);
    EXPECT_EQ(book.GetCellText(6, 3), QString());
    // A list the form opens on a double click takes the keys, not the cell's editor; Enter
    // writes the chosen item and moves down as in the sheet.
    QObject::connect(view.get(), &SheetView::DblClick, [&](int r, int) { open(r); });
    QTest::mouseDClick(Viewport(7, 3), Qt::LeftButton, {}, Centre(7, 3));
    QTest::keyClick(view->ObjectWidget(id), Qt::Key_Down);
    QTest::keyClick(view->ObjectWidget(id), Qt::Key_Return);
    EXPECT_EQ(book.GetCellText(7, 3), S("女"));
    // currentIndex is 0-based, hence the +1 to compare with sheet row 8.
    EXPECT_EQ(view->Table()->currentIndex().row() + 1, 8);
    EXPECT_EQ(view->Table()->viewport()->findChild<QLineEdit*>(), nullptr);
}

// The keys and clicks of a spreadsheet, as SheetView.h words them: each case starts on (4,4),
// which holds 1000, takes its steps (keys, or a double click there, a click on (6,6), a jump
// far away), then 5 is typed and the edit committed.
TEST_F(View, KeysAndClicksMoveOpenAndReplaceAsInASpreadsheet) {
    // Each case names its steps, the expected current cell and editor state, then what that cell
    // and (4,4) read after "5" is typed and committed; for "F2 9 Esc" the 9 is thrown away, no
    // editor stays open, and the typed 5 replaces "1000", so both read "5".
    const struct {
        const char* steps;
        int row, col;               // the current cell after the steps, in view
        bool editing;               // an editor is open then
        const char *typed, *start;  // that cell's text after the 5, and (4,4)'s
    } cases[] = {{"Return", 5, 4, false, "5", "1000"},
                 {"Shift+Return", 3, 4, false, "5", "1000"},
                 {"Tab", 4, 5, false, "5", "1000"},
                 {"Shift+Tab", 4, 3, false, "5", "1000"},
                 {"Ctrl+Return", 4, 4, false, "5", "5"},  // with Ctrl or Alt the keys move nothing
                 {"", 4, 4, false, "5", "5"},
                 {"F2", 4, 4, true, "10005", "10005"},
                 {"dbl", 4, 4, true, "10005", "10005"},
                 {"F2 9 Tab", 4, 5, false, "5", "10009"},
                 {"F2 9 Return", 5, 4, false, "5", "10009"},
                 {"F2 9 Esc", 4, 4, false, "5", "5"},
                 {"F2 9 click", 6, 6, false, "5", "10009"},
                 {"Ctrl+End", 40, 12, false, "5", "1000"},
                 {"far Ctrl+Home", 3, 1, false, "5", "1000"}};
    // Keys are sent to QApplication::focusWidget, which follows keyboard focus only once the
    // window is active, so the loop waits for that.
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    for (const auto& k : cases) {
        // Every case starts over: rows 3 to the last, columns 1 to 30, are cleared and the six
        // seed cells rewritten, so no case sees another's typing.
        book.ClearRange(3, 1, book.MaxRow(), 30, TSheetBook::ClearAll);
        for (auto [r, c, text] : {std::tuple{4, 4, "1000"},
                                  {5, 4, "7"},
                                  {4, 5, "x"},
                                  {40, 9, "y"},
                                  {10, 12, "z"},
                                  {20, 25, "a code beyond the shown columns"}})
            book.SetCellText(r, c, text);
        view->GoToCell(4, 4);
        view->ReturnFromEditor(std::nullopt);
        // Steps are separated by spaces; "dbl", "click" and "far" are handled here, and any other
        // step is read by QKeySequence, so "Shift+Tab" becomes Key_Tab with Shift, sent to
        // whatever has focus, the line editor once one is open.
        for (const QString& step : QString::fromLatin1(k.steps).split(' ')) {
            if (step == "dbl")
                QTest::mouseDClick(Viewport(4, 4), Qt::LeftButton, {}, Centre(4, 4));
            else if (step == "click")
                QTest::mouseClick(Viewport(6, 6), Qt::LeftButton, {}, Centre(6, 6));
            else if (step == "far")
                view->GoToCell(300, 15);
            else if (const QKeyCombination key = QKeySequence(step)[0]; !step.isEmpty())
                QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
        }
        const QModelIndex cur = view->Table()->currentIndex();
        // An ASSERT failure returns from the whole test, so later cases do not run; the streamed
        // steps text names the failing case.
        ASSERT_EQ(std::pair(cur.row() + 1, cur.column() + 1), std::pair(k.row, k.col)) << k.steps;
        // After every step the selection must shrink to the current cell alone.
        EXPECT_EQ(view->Table()->selectionModel()->selectedIndexes(), QModelIndexList{cur}) << k.steps;
        // The current cell must be scrolled into view in whichever pane shows it; "Ctrl+End"
        // reaches (40,12), the last row and last shown column holding text, as the text in column
        // 25 lies beyond the shown columns and does not count.
        QTableView* pane = view->TableAt(k.row, k.col);
        EXPECT_TRUE(pane->viewport()->rect().contains(pane->visualRect(cur).center())) << k.steps;
        // A focused QLineEdit means an editor is open, and this must match the case's editing
        // flag.
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr, k.editing) << k.steps;
        // With an editor open the 5 is appended, "1000" becoming "10005"; with none it starts a
        // new edit that replaces the cell, so (5,4)'s "7" becomes "5". CommitPendingEdit writes
        // any open edit to the book before the texts are read.
        QTest::keyClicks(QApplication::focusWidget(), "5");
        view->CommitPendingEdit();
        EXPECT_EQ(book.GetCellText(k.row, k.col), k.typed) << k.steps;
        EXPECT_EQ(book.GetCellText(4, 4), k.start) << k.steps;
    }
}

// The selection is model rows 0–3 and columns 2–3, sheet rows 1–4 and columns 3–4; Delete clears
// only rows 3 and 4, keeps the title rows 1 and 2 and row 5 outside the selection, and leaves the
// clipboard alone.
TEST_F(View, DeleteClearsTheSelectedDataCellsOnly) {
    for (int r = 1; r <= 5; ++r) book.SetCellText(r, 3, QString::number(r));
    book.SetClipboardText("clip");
    view->Table()->selectionModel()->select(
        QItemSelection(view->Table()->model()->index(0, 2), view->Table()->model()->index(3, 3)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(view->Table(), Qt::Key_Delete);
    QStringList col;
    for (int r = 1; r <= 5; ++r) col << book.GetCellText(r, 3);
    EXPECT_EQ(col, (QStringList{"1", "2", "", "", "5"}));  // the titles stay
    EXPECT_EQ(book.ClipboardText(), "clip");
}

TEST_F(View, CtrlVPastesAtTheCurrentCellAndCtrlCCopies) {
    // Tab separates cells and CRLF separates lines, so pasting at (3,3) fills the 2×2 block a
    // (3,3), b (3,4), c (4,3), d (4,4).
    book.SetClipboardText("a\tb\r\nc\td\r\n");
    view->GoToCell(3, 3);
    QTest::keyClick(view->Table(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(book.GetCellText(3, 3), "a");
    EXPECT_EQ(book.GetCellText(4, 4), "d");
    view->Table()->selectionModel()->select(
        QItemSelection(view->Table()->model()->index(2, 2), view->Table()->model()->index(3, 3)),
        QItemSelectionModel::ClearAndSelect);
    // The clipboard is emptied first, so the equality below can only come from the copy.
    book.SetClipboardText("");
    // The view must still emit KeyUp for a Ctrl+C it handles itself; other KeyUp emissions may
    // come too, so every one is scanned for Key_C with Control held.
    QSignalSpy keyUp(view.get(), &SheetView::KeyUp);
    QTest::keyClick(view->Table(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(book.ClipboardText(), "a\tb\r\nc\td\r\n");
    bool sawC = false;
    for (const auto& args : keyUp)
        sawC = sawC ||
               (args[0].toInt() == int(Qt::Key_C) && (args[1].value<Qt::KeyboardModifiers>() & Qt::ControlModifier));
    EXPECT_TRUE(sawC);
    // Ctrl+X on the same selection empties the copied block.
    QTest::keyClick(view->Table(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(book.GetCellText(3, 3), "");
    EXPECT_EQ(book.GetCellText(4, 4), "");
}

// The view shows every row of the sheet as it grows and shrinks while shown; a paste past the
// sheet's limit is told.
TEST_F(View, ShowsEveryRowAsTheSheetGrowsAndShrinksAndTellsOnlyRowsPastItsLimit) {
    // ui collects the texts the view reports through it, read back with Texts and reset with
    // Clear.
    ScriptedUiService ui;
    view->SetUi(&ui);
    QTableView* t = view->Table();
    // Four lines separated by a bare '\n' are pasted into column 1.
    book.SetClipboardText("a\nb\nc\nd\n");
    // showsLastRow checks that the model's row count follows MaxRow, that GoToCell scrolls the
    // row's first cell into view, and that the model shows the book's text there.
    const auto showsLastRow = [&](int row) {
        EXPECT_EQ(t->model()->rowCount(), book.MaxRow());
        view->GoToCell(row, 1);
        QApplication::processEvents();
        const QRect cell = t->visualRect(t->model()->index(row - 1, 0));
        EXPECT_TRUE(t->viewport()->rect().contains(cell.center())) << row;
        EXPECT_EQ(t->model()->index(row - 1, 0).data().toString(), book.GetCellText(row, 1)) << row;
    };
    // Writing row 30000 while the sheet is shown grows it, and the shown model must grow with it.
    book.SetCellText(30000, 1, "far");  // a load while the sheet is shown
    showsLastRow(30000);
    // Clearing everything from row 3 down shrinks the sheet back to kMinRows rows, not to its last
    // written row.
    book.ClearRange(3, 1, book.MaxRow(), 20, TSheetBook::ClearAll);
    EXPECT_EQ(t->model()->rowCount(), TSheetBook::kMinRows);

    book.SetCellText(TSheetBook::kRowLimit - 1, 2, "x");
    showsLastRow(TSheetBook::kRowLimit - 1);
    // The current cell is (kRowLimit-1, 1), so only two of the four lines fit: "a" and "b" land on
    // kRowLimit-1 and kRowLimit, "c" and "d" fall past the limit, and the single message is the
    // one PasteClippedText builds for four lines with two fitting.
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(book.GetCellText(TSheetBook::kRowLimit, 1), "b");
    EXPECT_EQ(ui.Texts(), QStringList{TSheetBook::PasteClippedText(4, 2)});
    ui.Clear();
    // The same paste from row 3 fits whole, so no message is shown; only rows past the limit are
    // reported.
    view->GoToCell(3, 1);
    view->Edit(SheetView::EditOp::Paste);
    EXPECT_TRUE(ui.Texts().isEmpty());
}

// A typed character opens a line editor in the viewport holding it; the book stays unchanged until
// the edit is committed, and a double click commits it before DblClick handlers run, so the
// handler already reads "xyz".
TEST_F(View, TypingEditsInPlaceAndHandlersSeeThePendingEdit) {
    // The title rows take no typing, down to the last of them; the first data row does.
    const QAbstractItemModel* m = view->Table()->model();
    // FrozenRows is a count, so 0-based row FrozenRows()-1 is the last title row and FrozenRows()
    // the first data row; column index 3 is sheet column 4.
    EXPECT_FALSE(m->flags(m->index(book.FrozenRows() - 1, 3)) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(book.FrozenRows(), 3)) & Qt::ItemIsEditable);
    view->GoToCell(3, 4);
    view->Table()->setFocus();
    QTest::keyClicks(view->Table(), "x");
    // The item view places its editor as a child of the viewport, where it is looked for.
    QLineEdit* editor = view->Table()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "yz");
    EXPECT_EQ(book.GetCellText(3, 4), "");  // still open
    QString seen;
    QObject::connect(view.get(), &SheetView::DblClick, [&](int r, int c) { seen = book.GetCellText(r, c); });
    QTest::mouseDClick(Viewport(3, 4), Qt::LeftButton, {}, Centre(3, 4));
    EXPECT_EQ(seen, "xyz");
    EXPECT_EQ(book.GetCellText(3, 4), "xyz");
}

// Edit(Copy) commits the open edit before copying, so both the cell and the clipboard hold
// "typed"; trimmed removes the line ending the copied text carries. InsertRows then pushes the
// committed text down to row 4, leaving row 3 empty.
TEST_F(View, MenuOperationsTakeThePendingEditWithThem) {
    view->GoToCell(3, 4);
    view->Table()->setFocus();
    QTest::keyClicks(view->Table(), "t");
    QLineEdit* editor = view->Table()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "yped");
    ASSERT_EQ(book.GetCellText(3, 4), "");  // still open
    book.SetSelection(3, 4, 3, 4);
    view->Edit(SheetView::EditOp::Copy);
    EXPECT_EQ(book.GetCellText(3, 4), "typed");
    EXPECT_EQ(book.ClipboardText().trimmed(), "typed");
    view->Edit(SheetView::EditOp::InsertRows);
    EXPECT_EQ(book.GetCellText(3, 4), "");
    EXPECT_EQ(book.GetCellText(4, 4), "typed");
}

TEST_F(View, LayoutFollowsTheModel) {
    // processEvents before the first read lets the column change reach the shown model.
    book.SetMaxCol(14);
    QApplication::processEvents();
    EXPECT_EQ(view->Table()->model()->columnCount(), 14);
    book.SetMaxCol(18);
    // Sheet columns 15–17 are model columns 14–16, so model column 15 (sheet column 16) is hidden
    // and model column 17 (sheet column 18) is not.
    book.SetColHidden(15, 17, true);
    EXPECT_TRUE(view->Table()->isColumnHidden(15));
    EXPECT_FALSE(view->Table()->isColumnHidden(17));
    EXPECT_EQ(view->Table()->rowHeight(5), 21);
    // Cell texts and marks are what the model says.
    book.SetCellText(3, 2, "7");
    book.SetSelection(3, 2, 3, 2);
    // The pattern goes to the selected cell (3,2), model index (2,1); only the red part of its
    // background is checked, which must exceed 200.
    book.SetPattern(18, 200, 255);
    const QModelIndex i = view->Table()->model()->index(2, 1);
    EXPECT_EQ(i.data().toString(), "7");
    EXPECT_TRUE(i.data(Qt::BackgroundRole).value<QColor>().red() > 200);
}

// Filled and sized while hidden, as the report windows are: the frozen panes cover the laid-out
// viewport from the first showing on, and never scroll apart from the body.
TEST(FrozenPanes, FollowTheViewportAndTheBody) {
    TSheetBook book;
    ApplySheetTemplate(book, "staff");
    SheetView view(book);
    view.resize(500, 300);
    // Rows 3 to 199 are filled so the body has rows to scroll through.
    for (int r = 3; r < 200; ++r) book.SetCellText(r, 1, QString::number(r));
    view.show();
    QApplication::processEvents();
    QTableView* body = view.Table();
    QTableView *left = view.TableAt(50, 1), *top = view.TableAt(1, 9), *corner = view.TableAt(1, 1);
    // The body's viewport as a rectangle in view coordinates, the area the frozen panes are laid
    // over.
    const QRect vp(body->viewport()->mapTo(&view, QPoint(0, 0)), body->viewport()->size());
    EXPECT_EQ(top->geometry(), QRect(vp.topLeft(), QSize(vp.width(), top->height())));
    EXPECT_EQ(left->geometry(), QRect(vp.topLeft(), QSize(left->width(), vp.height())));
    // The wheel over any pane scrolls the sheet; the frozen part stays.
    for (QTableView* pane : {left, top, corner}) {
        const int before = body->verticalScrollBar()->value();
        const QPoint at = pane->viewport()->rect().center();
        // A delta of -120 is one notch toward the end of the sheet, so each wheel must raise the
        // body's scroll value.
        QWheelEvent wheel(at, pane->viewport()->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane->viewport(), &wheel);
        EXPECT_GT(body->verticalScrollBar()->value(), before);
    }
    EXPECT_EQ(left->verticalScrollBar()->value(), body->verticalScrollBar()->value());
    // Both values together being 0 means neither the top pane nor the corner scrolled.
    EXPECT_EQ(top->verticalScrollBar()->value() + corner->verticalScrollBar()->value(), 0);
    left->horizontalScrollBar()->setValue(30);
    // Setting the left pane's horizontal scroll to 30 is pulled back to 0.
    EXPECT_EQ(left->horizontalScrollBar()->value(), 0);
}

// Cells painted from the view's pixel cache are the very pixels the style draws for them, in
// every look a cell takes, and a change to a cell shows at once; the body leaves out only what
// the frozen panes cover.
TEST(SheetPainting, CopiedCellsAreWhatTheStyleDrawsAndChangesShowAtOnce) {
    TSheetBook book;
    ApplySheetTemplate(book, "staff");
    const char* rows[][6] = {{"张三", "0001", "男", "否", "是", "1967-03"},
                             {"李四", "0002", "女", "是", "否", "1980-05"},
                             {"王五", "", "男", "否", "否", "1990-13"},
                             {"赵六", "0004", "男", "否", "是", "其中本岗位年限很长的一段文字"}};
    // Rows 3 to 39 repeat the four sample rows: row r takes rows[(r-3)%4], so row 7 repeats row 3.
    for (int r = 3; r < 40; ++r)
        for (int c = 1; c <= 6; ++c) book.SetCellText(r, c, S(rows[(r - 3) % 4][c - 1]));
    // The font is set over the whole data area, then the selection narrows to (5,2)–(5,3) for the
    // pattern.
    book.SetSelection(3, 1, 16340, 20);
    book.SetFont("fnt", 10);
    book.SetSelection(5, 2, 5, 3);
    book.SetPattern(18, 200, 255);
    SheetView view(book);
    view.resize(700, 400);
    view.show();
    view.activateWindow();
    view.setFocus();
    view.GoToCell(4, 3);
    // A second selected cell, model (6,4), sheet (7,5), is added beside the current cell so the
    // selected look is drawn and compared too.
    view.Table()->selectionModel()->select(view.Table()->model()->index(6, 4), QItemSelectionModel::Select);
    QApplication::processEvents();
    SheetCellCache& cache = view.CellCache();
    // The lambda grabs once with the cache off, once to fill it, and once to copy from it; more
    // than 100 new hits in the last grab show its pixels really came from the cache.
    const auto directAndCopied = [&] {
        cache.SetEnabled(false);
        const QImage direct = view.grab().toImage();
        cache.SetEnabled(true);
        view.grab();  // fills the cache
        const qsizetype hits = cache.Hits();
        const QImage copied = view.grab().toImage();
        EXPECT_GT(cache.Hits() - hits, 100);
        return std::pair{direct, copied};
    };
    const auto [direct, copied] = directAndCopied();
    // QImage equality compares every pixel, so any cell the cache draws differently fails.
    EXPECT_EQ(copied, direct);

    // A text, a mark, a font, a width, the current cell and the selection change.
    book.SetCellText(3, 3, S("女"));
    book.SetSelection(4, 4, 4, 4);
    book.SetPattern(18, 200, 255);
    book.SetSelection(6, 1, 6, 6);
    book.SetFont("fnt", 12, true);
    book.SetColWidth(6, 6, 40);
    view.GoToCell(8, 5);
    view.Table()->selectionModel()->select(view.Table()->model()->index(9, 2), QItemSelectionModel::Select);
    QApplication::processEvents();
    const auto [directAfter, copiedAfter] = directAndCopied();
    EXPECT_EQ(copiedAfter, directAfter);
    // directAfter differing from direct shows the changes reached the screen, so with the equality
    // above the cache gave no stale pixels.
    EXPECT_NE(directAfter, direct);

    // Scrolled, the body shows everything the panes leave uncovered, as when it paints alone.
    view.GoToCell(30, 9);
    QApplication::processEvents();
    const QImage composed = view.grab().toImage();
    QTableView* body = view.Table();
    std::vector<QTableView*> panes = {view.TableAt(1, 9), view.TableAt(30, 1), view.TableAt(1, 1)};
    // The panes are hidden so the body paints its viewport alone, then shown again for the
    // comparison.
    for (QTableView* pane : panes) pane->hide();
    const QImage alone = body->viewport()->grab().toImage();
    for (QTableView* pane : panes) pane->show();
    const QPoint at = body->viewport()->mapTo(&view, QPoint(0, 0));
    // The body viewport in view coordinates less each pane's geometry; the panes' geometry is in
    // view coordinates, as the frozen pane test also uses.
    QRegion uncovered(QRect(at, alone.size()));
    for (QTableView* pane : panes) uncovered -= pane->geometry();
    int differing = 0, compared = 0;
    for (const QRect& r : uncovered)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x, ++compared)
                differing += composed.pixel(x, y) != alone.pixel(x - at.x(), y - at.y());
    // More than 100000 compared pixels keep the zero difference from passing over an empty region.
    EXPECT_GT(compared, 100000);
    EXPECT_EQ(differing, 0);
}

// Qt's own check of the item model contract, run on the sheet's model after every change the
// forms make to a shown sheet: each signal the model sends leaves it consistent, and it shows
// as many rows and columns as the sheet has, with the sheet's texts.
namespace {
// QAbstractItemModelTester in Warning mode reports contract breaches as messages of the
// qt.modeltest category; they are collected here instead of stopping the test.
QStringList modelFaults;
void RecordModelFault(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Only warnings and critical messages of that category are kept; every other message is
    // dropped, not passed to the previous handler.
    if ((type == QtWarningMsg || type == QtCriticalMsg) && context.category &&
        QByteArray(context.category) == "qt.modeltest")
        modelFaults << text;
}
}  // namespace

TEST(SheetModel, KeepsTheItemModelContractThroughEveryChangeOfTheSheet) {
    TSheetBook book;
    SheetView view(book);
    view.resize(800, 400);
    view.show();
    QApplication::processEvents();
    const QtMessageHandler previous = qInstallMessageHandler(RecordModelFault);
    modelFaults.clear();
    QAbstractItemModel* model = view.Table()->model();
    // The tester connects to the model's signals and checks it after each, so every change below
    // is checked as it happens.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Warning);
    // Each change has a name for the trace, the action, and a cell whose model text is compared
    // with the book; for "rows inserted" the "moved" text at (4,1) is pushed by two rows to (6,1),
    // and selecting rows 4–6 before EditInsert inserts three rows, moving it to (7,1).
    const struct {
        const char* change;
        std::function<void()> run;
        int row, col;  // a cell the change wrote, compared with what the model shows there
    } changes[] = {
        {"template applied", [&] { ApplySheetTemplate(book, "staff"); }, 1, 1},
        {"cell written", [&] { book.SetCellText(5, 3, "x"); }, 5, 3},
        {"cell beyond the shown columns", [&] { book.SetCellText(6, 30, "code"); }, 6, 3},
        {"cells cleared",
         [&] {
             book.SetCellText(7, 20, "y");
             book.ClearRange(5, 1, 7, 20, TSheetBook::ClearContents);
         },
         5, 3},
        {"marks and fonts to the last row",
         [&] {
             book.SetSelection(3, 1, book.MaxRow(), 20);
             book.SetFont("fnt", 10);
             book.SetSelection(4, 2, 4, 3);
             book.SetPattern(18, 200, 255);
         },
         4, 2},
        {"rows inserted",
         [&] {
             book.SetCellText(4, 1, "moved");
             book.InsertRows(3, 2);
         },
         6, 1},
        {"rows deleted", [&] { book.DeleteRows(3, 2); }, 4, 1},
        {"rows inserted at the selection",
         [&] {
             book.SetSelection(4, 1, 6, 1);
             book.EditInsert();
         },
         7, 1},
        {"rows deleted at the selection", [&] { book.EditDelete(); }, 4, 1},
        {"sheet grown by a far row", [&] { book.SetCellText(TSheetBook::kMinRows + 500, 2, "far"); },
         TSheetBook::kMinRows + 500, 2},
        {"rows inserted at the end",
         [&] {
             // One row inserted above the far row shifts "far" from kMinRows+500 to kMinRows+501.
             book.SetSelection(book.MaxRow() - 1200, 1, book.MaxRow() - 1200, 1);
             book.EditInsert();
         },
         TSheetBook::kMinRows + 501, 2},
        {"sheet shrunk by a clear",
         [&] { book.ClearRange(8, 1, book.MaxRow(), TSheetBook::kMaxColumns, TSheetBook::ClearAll); }, 4, 1},
        {"rows deleted at the end", [&] { book.DeleteRows(book.MaxRow() - 5, 10); }, 4, 1},
        {"columns grown", [&] { book.SetMaxCol(40); }, 6, 30},
        {"columns shrunk", [&] { book.SetMaxCol(14); }, 4, 2},
        {"columns hidden",
         [&] {
             book.SetMaxCol(20);
             book.SetColHidden(15, 17, true);
             book.SetColWidth(18, 18, 0);
         },
         4, 1},
        {"block pasted past the end",
         [&] { book.PasteText(book.MaxRow() - 1, 2, "a\tb\tc\r\nd\te\tf\r\ng\th\ti\r\n"); }, TSheetBook::kMinRows + 1,
         3},
        {"block pasted at the selection",
         [&] {
             // Pasted at (9,19), the 2×2 block puts "s" at (10,20).
             book.SetClipboardText("p\tq\r\nr\ts\r\n");
             book.SetSelection(9, 19, 9, 19);
             book.EditPaste();
         },
         10, 20},
        {"batch that grows the sheet and its columns",
         [&] {
             // Between BeginUpdate and EndUpdate the sheet gains many rows and columns at once;
             // afterwards the model's counts must match.
             book.BeginUpdate();
             for (int r = 3; r < 3 + 2 * TSheetBook::kRowsBelow; ++r) book.SetCellText(r + 20000, 1, "row");
             book.SetMaxCol(24);
             book.EndUpdate();
         },
         22000, 1},
        {"batch that empties the sheet",
         [&] {
             book.BeginUpdate();
             book.ClearRange(3, 1, book.MaxRow(), TSheetBook::kMaxColumns, TSheetBook::ClearAll);
             book.SetMaxCol(20);
             book.EndUpdate();
         },
         3, 1},
        {"template applied again", [&] { ApplySheetTemplate(book, "wage"); }, 1, 2},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.run();
        QApplication::processEvents();
        // All faults of one change are joined into one string compared with empty, so a failure
        // lists them all under that change's trace.
        EXPECT_EQ(modelFaults.join(QLatin1Char('\n')).toStdString(), "");
        modelFaults.clear();
        EXPECT_EQ(model->rowCount(), book.MaxRow());
        EXPECT_EQ(model->columnCount(), book.MaxCol());
        EXPECT_EQ(model->index(c.row - 1, c.col - 1).data().toString(), book.GetCellText(c.row, c.col));
    }
    // The previous handler is restored so later tests' messages are handled as before.
    qInstallMessageHandler(previous);
}
