// Keys, mouse and selection moving the records as the grid promises.
#include "core/base/ScriptedUiService.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/TempBase.h"

#include <gtest/gtest.h>
#include <QTest>
#include <QWheelEvent>

using namespace qm;
using namespace qm::grid;

namespace {

// Builds the three columns id, name and amount, each 50 pixels wide, between BeginLayout and
// EndLayout. The indicator is grid column 0, so data column n is grid column n + 1 in the CellRect
// calls below.
void Columns3(TDBGridX* g) {
    g->BeginLayout();
    for (const char* n : {"id", "name", "amount"}) {
        TColumnX* c = g->Columns().Add();
        c->SetFieldName(QString::fromLatin1(n));
        c->SetWidth(50);
    }
    g->EndLayout();
}

// A 400 by 200 grid over fifty numbered records that only browses: editing is off and whole rows
// are selected. Boxes go to a scripted UI service, whose shown list keeps every box and whose
// answers list supplies the replies.
struct Browse : ::testing::Test {
    test::GridHost h{400, 200};
    TMemDataSet ds;
    ScriptedUiService ui;
    // The stub metrics hook is installed before layout and binding, so row heights come from the
    // stub font, and with them the ten visible data rows the key tests count on.
    void SetUp() override {
        h.grid->MetricsHook = test::StubMetrics;
        h.grid->SetUiService(&ui);
        test::OpenNumbered(ds, 50);
        h.grid->SetOptions(h.grid->Options().Without(dgEditing).With(dgRowSelect));
        Columns3(h.grid);
        h.Bind(ds);
        h.grid->setFocus();
    }
    // Sends a press and release of the key to the grid widget itself. It takes an int so callers
    // can pass Qt::Key_ constants with an optional modifier.
    void Key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(h.grid, Qt::Key(k), m); }
};

TEST_F(Browse, KeysMoveTheRecord) {
    Key(Qt::Key_Down);
    EXPECT_EQ(ds.RecNo(), 2);
    Key(Qt::Key_PageDown);  // ten visible rows
    EXPECT_EQ(ds.RecNo(), 12);
    Key(Qt::Key_Up);
    EXPECT_EQ(ds.RecNo(), 11);
    // Ctrl+End reaches the last record and scrolls it to the bottom: grid row 10 is the tenth data
    // row under title row 0.
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(ds.RecNo(), 50);
    EXPECT_EQ(h.grid->Row(), 10);
    Key(Qt::Key_Home);  // row select: first record
    EXPECT_EQ(ds.RecNo(), 1);
    Key(Qt::Key_Down, Qt::ControlModifier);  // from the top: the last visible record, not the last
    EXPECT_EQ(ds.RecNo(), 10);
    Key(Qt::Key_End);
    EXPECT_EQ(ds.RecNo(), 50);
    // With record 50 on the bottom row, the visible records are 41 to 50, so the first visible one
    // is 50 − 9 = 41.
    Key(Qt::Key_PageUp, Qt::ControlModifier);  // first visible record
    EXPECT_EQ(ds.RecNo(), 41);
    Key(Qt::Key_Down, Qt::ControlModifier);  // last visible record
    EXPECT_EQ(ds.RecNo(), 50);
    Key(Qt::Key_Down);  // no append in a browsing grid
    EXPECT_EQ(ds.RecordCount(), 50);
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(Browse, ClickAndWheelMoveTheRecord) {
    // CellRect takes grid column, then grid row. Column 2 is the name column and row 3 is the
    // third data row, so the click makes record 3 current.
    const QRect r = h.grid->CellRect(2, 3);
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_EQ(ds.RecNo(), 3);
    // A wheel delta of −240 is two notches of 120 turned towards the user, and it moves two
    // records down, from 3 to 5.
    QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(h.grid->viewport(), &down);
    EXPECT_EQ(ds.RecNo(), 5);
    // A delta of +60 is half a notch. The first one alone moves nothing; the second completes a
    // full notch of 120 and moves one record up, from 5 to 4.
    QWheelEvent half(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 60), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(h.grid->viewport(), &half);
    EXPECT_EQ(ds.RecNo(), 5);
    QApplication::sendEvent(h.grid->viewport(), &half);
    EXPECT_EQ(ds.RecNo(), 4);
}

TEST_F(Browse, CtrlDeleteOnAReadOnlyQueryChangesNothing) {
    // The temporary database gets three rows, and the query data set over them must not change,
    // whether through Ctrl+Delete or Insert.
    test::TempBase base;
    for (int i = 0; i < 3; ++i)
        base.db().Exec(QStringLiteral("insert into Staff_moninfo (sMon, sName) values (0, ?)"), {db::Value(i)});
    TQueryDataSet q(base.db());
    q.Open(QStringLiteral("select * from Staff_moninfo"));
    // The data set behind the host's data source is swapped instead of binding again, so the grid
    // now shows the query.
    h.src.SetDataSet(&q);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    Key(Qt::Key_Insert);
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_TRUE(ui.shown.empty());
    // The count is read back from the database itself, so the rows are checked in the table and
    // not only in the query's records.
    EXPECT_EQ(base.Scalar(QStringLiteral("select count(*) from Staff_moninfo")), QStringLiteral("3"));
    h.src.SetDataSet(&ds);
    h.grid->SetReadOnly(true);  // a read-only grid over a modifiable set deletes nothing either
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ds.RecordCount(), 50);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(Browse, DeletePromptsThroughTheMessageService) {
    // Scripted answers are used one per box, and Cancel here must leave all fifty records.
    ui.answers = {DlgAnswer::Cancel};
    Key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(ui.Texts(), QStringList{QStringLiteral("Delete record?")});
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("确认"));
    EXPECT_EQ(ds.RecordCount(), 50);
    ui.answers = {DlgAnswer::Ok};
    Key(Qt::Key_Delete, Qt::ControlModifier);
    // Deleting record 1 makes the next record current, so the id read back is 2.
    EXPECT_EQ(ds.RecordCount(), 49);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("id"))->AsInteger(), 2);
    // Two selected records: the other question, and both go.
    h.grid->SetOptions(h.grid->Options().With(dgMultiSelect));
    // With multi-select on, the current record (id 2) is marked. MoveBy(2) then reaches id 4 and
    // marks it too, so the two selected records are not neighbours.
    h.grid->SelectedRows().SetCurrentRowSelected(true);
    ds.MoveBy(2);
    h.grid->SelectedRows().SetCurrentRowSelected(true);
    // Clearing the scripted service empties its list of shown boxes, so Texts holds only the next
    // prompt.
    ui.Clear();
    ui.answers = {DlgAnswer::Ok};
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("Delete all selected records?")});
    // Both selected records go after one question: 49 − 2 = 47.
    EXPECT_EQ(ds.RecordCount(), 47);
    // Without the confirmation option nothing is asked.
    ui.Clear();
    h.grid->SetOptions(h.grid->Options().Without(dgConfirmDelete));
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(ui.shown.empty());
    // Without confirmation, the current record is still deleted: 47 − 1 = 46.
    EXPECT_EQ(ds.RecordCount(), 46);
}

TEST_F(Browse, DeleteConfirmationIsAnOkCancelBoxAndCancelKeepsTheRecord) {
    Key(Qt::Key_Delete, Qt::ControlModifier);  // no scripted answer: the box is cancelled
    // One key press shows exactly one box, and that box offers Ok and Cancel as a confirmation.
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].buttons, DlgButtons::OkCancel);
    EXPECT_EQ(ui.shown[0].kind, DlgKind::Confirmation);
    EXPECT_EQ(ds.RecordCount(), 50);
    ui.answers = {DlgAnswer::Ok};
    Key(Qt::Key_Delete, Qt::ControlModifier);
    // The second press adds a second box, since shown keeps every box from the start of the test.
    EXPECT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ds.RecordCount(), 49);
}

// Find reports whether a bookmark is in the list and sets the index where it is or would be
// inserted. With records 10 and 20 selected, record 5 would go at index 0 and record 30 after
// both, at Count().
TEST_F(Browse, BookmarkListFindAndToggle) {
    h.grid->SetOptions(h.grid->Options().With(dgMultiSelect));
    TBookmarkListX& rows = h.grid->SelectedRows();
    // i starts at −1, so the checks show that Find writes the index even when it returns false.
    int i = -1;
    EXPECT_FALSE(rows.Find(ds.Bookmark(), i));
    EXPECT_EQ(i, 0);
    ds.SetRecNo(10);
    rows.SetCurrentRowSelected(true);
    ds.SetRecNo(20);
    rows.SetCurrentRowSelected(true);
    ds.SetRecNo(5);
    EXPECT_FALSE(rows.Find(ds.Bookmark(), i));
    EXPECT_EQ(i, 0);
    ds.SetRecNo(30);
    EXPECT_FALSE(rows.Find(ds.Bookmark(), i));
    EXPECT_EQ(i, rows.Count());
    // Toggling the same row twice leaves nothing behind (a stale lookup would duplicate it).
    rows.SetCurrentRowSelected(true);
    rows.SetCurrentRowSelected(false);
    EXPECT_EQ(rows.Count(), 2);
    // After Clear the list is empty, and toggling one row on and off must leave it empty and the
    // grid's selection type none.
    rows.Clear();
    rows.SetCurrentRowSelected(true);
    rows.SetCurrentRowSelected(false);
    EXPECT_EQ(rows.Count(), 0);
    EXPECT_EQ(h.grid->Selection().SelectionType(), gstNone);
    // With no data source, CurrentRow throws EInvalidGridOperation with the closed dataset text.
    // The FAIL() in each try fails the test if nothing is thrown.
    h.grid->SetDataSource(nullptr);
    try {
        rows.CurrentRow();
        FAIL();
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Cannot perform this operation on a closed dataset"));
    }
    try {
        // With no rectangle selected and no data source, asking for the rectangle's bottom row
        // throws as well.
        h.grid->Selection().Rect().GetBottomRow();
        FAIL();
    } catch (const EInvalidGridOperation& e) {
        EXPECT_EQ(e.Text(), QStringLiteral("Error in TDBGridXSelectionRect.GetBottomRow"));
    }
}

TEST_F(Browse, ShiftDownExtendsTheRowSelection) {
    // Starting on record 1, two Shift+Down presses select records 1 to 3, the starting row
    // included, which gives three.
    h.grid->SetOptions(h.grid->Options().With(dgMultiSelect));
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(h.grid->SelectedRows().Count(), 3);
    Key(Qt::Key_Up, Qt::ShiftModifier);  // moving back deselects the row left
    EXPECT_EQ(h.grid->SelectedRows().Count(), 2);
    Key(Qt::Key_Down);  // a plain move clears
    EXPECT_EQ(h.grid->SelectedRows().Count(), 0);
}

// Select takes a data column index and a bookmark. The first call, not extending, anchors a single
// cell, which counts as no selection. The second extends from that cell to span columns 0 to 1 and
// records 1 to 3.
TEST(GridInput, RectangleOfOneCellIsNoSelection) {
    test::GridHost h;
    TMemDataSet ds;
    test::OpenNumbered(ds, 5);
    Columns3(h.grid);
    h.Bind(ds);
    TDBGridXSelectionRect& r = h.grid->Selection().Rect();
    r.Select(0, ds.Bookmark(), false);
    EXPECT_EQ(h.grid->Selection().SelectionType(), gstNone);
    ds.SetRecNo(3);
    r.Select(1, ds.Bookmark(), true);
    EXPECT_EQ(h.grid->Selection().SelectionType(), gstRectangle);
    EXPECT_EQ(r.GetLeftCol(), 0);
    EXPECT_EQ(r.GetRightCol(), 1);
    ds.SetRecNo(2);
    // Record 2 lies between records 1 and 3, so its cell in column 1 is inside the rectangle and
    // its cell in column 2 is outside.
    EXPECT_TRUE(h.grid->Selection().DataCellSelected(1, ds.Bookmark()));
    EXPECT_FALSE(h.grid->Selection().DataCellSelected(2, ds.Bookmark()));
}

// With dghEnterAsTab, Return advances the current column as Tab does. Once the indicator is
// hidden, Shift+Tab from the first column of record 3 wraps to the last column (index 2) of record
// 2.
TEST(GridInput, TabEnterAndShiftTabWrapRows) {
    test::GridHost h;
    TMemDataSet ds;
    test::OpenNumbered(ds, 5);
    Columns3(h.grid);
    h.Bind(ds);
    h.grid->setFocus();
    h.grid->SetOptionsX(h.grid->OptionsX().With(dghEnterAsTab));
    EXPECT_EQ(h.grid->SelectedIndex(), 0);
    QTest::keyClick(h.grid, Qt::Key_Return);
    EXPECT_EQ(h.grid->SelectedIndex(), 1);
    QTest::keyClick(h.grid, Qt::Key_Tab, Qt::AltModifier);  // ignored
    EXPECT_EQ(h.grid->SelectedIndex(), 1);
    h.grid->SetOptions(h.grid->Options().Without(dgIndicator));
    ds.SetRecNo(3);
    h.grid->SetSelectedIndex(0);
    QTest::keyClick(h.grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(h.grid->SelectedIndex(), 2);
}

TEST(GridInput, PlainLeftAndRightMoveTheCurrentColumnOnTheRecord) {
    test::GridHost h;
    TMemDataSet ds;
    test::OpenNumbered(ds, 5);
    Columns3(h.grid);
    h.Bind(ds);
    h.grid->setFocus();
    ds.SetRecNo(3);
    // Each pair is a key and the column index expected after it. Right stops at 2, the last of the
    // three columns; Left stops at 0; the record stays 3 throughout.
    const std::pair<Qt::Key, int> presses[] = {
        {Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Right, 2},
        {Qt::Key_Left, 1},  {Qt::Key_Left, 0},  {Qt::Key_Left, 0},  // the first column stays
    };
    for (const auto& [key, column] : presses) {
        QTest::keyClick(h.grid, key);
        // The streamed text names the key and target column, so a failure shows which press went
        // wrong.
        EXPECT_EQ(h.grid->SelectedIndex(), column) << (key == Qt::Key_Left ? "Left to " : "Right to ") << column;
        EXPECT_EQ(ds.RecNo(), 3);
    }
}

// AutoScrollRows maps a distance past the edge of the rows to records per step and an interval. As
// the drag test below also shows, 30 pixels gives five records with interval 0, 6 pixels gives one
// record at 110, 5 pixels gives none, and 100 pixels gives eight.
TEST(GridInput, AutoScrollNumbers) {
    EXPECT_EQ(TCustomDBGridX::AutoScrollRows(30).Rows, 5);
    EXPECT_EQ(TCustomDBGridX::AutoScrollRows(30).Interval, 0);
    EXPECT_EQ(TCustomDBGridX::AutoScrollRows(6).Rows, 1);
    EXPECT_EQ(TCustomDBGridX::AutoScrollRows(6).Interval, 110);
    EXPECT_EQ(TCustomDBGridX::AutoScrollRows(5).Rows, 0);
    EXPECT_EQ(TCustomDBGridX::AutoScrollRows(100).Rows, 8);
    EXPECT_EQ(TCustomDBGridX::AutoScrollColumnsInterval(6), 140);
}

TEST(GridInput, TitleDraggedSidewaysMovesTheColumn) {
    test::GridHost h;
    TMemDataSet ds;
    test::OpenNumbered(ds, 5);
    Columns3(h.grid);
    // Column 0 gets a title button, yet dragging its title still moves the column.
    h.grid->Columns()[0]->Title()->SetTitleButton(true);
    h.Bind(ds);
    TColumnX* first = h.grid->Columns()[0];
    int from = -1, to = -1;
    // The hook reports data column indexes, 0 to 2 here, not grid columns 1 to 3.
    h.grid->OnColumnMoved = [&](int f, int t) {
        from = f;
        to = t;
    };
    const QPoint a = h.grid->CellRect(1, 0).center(), b = h.grid->CellRect(3, 0).center();
    QTest::mousePress(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    // A move event with no changing button and the left button held is a drag. It is sent to the
    // viewport, where the grid takes its mouse input.
    QMouseEvent move(QEvent::MouseMove, QPointF(b), QPointF(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(h.grid->viewport(), &move);
    QTest::mouseRelease(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, b);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 2);
    EXPECT_EQ(h.grid->Columns()[2], first);
}

TEST(GridInput, DraggedTitleShowsWhereTheColumnWillLand) {
    test::GridHost h;
    TMemDataSet ds;
    test::OpenNumbered(ds, 5);
    Columns3(h.grid);
    h.Bind(ds);
    const QPoint a = h.grid->CellRect(1, 0).center(), c = h.grid->CellRect(3, 0).center();
    const QRect third = h.grid->CellRect(3, 2);
    const int y = third.center().y();
    // Masking with 0xFFFFFF drops the alpha byte, so only red, green and blue are compared; y is
    // the centre of data row 2.
    auto ink = [&](int x) { return h.grid->RenderImage().pixel(x, y) & 0xFFFFFF; };
    // This pixel lies one past the third column's cell on data row 2, where the grid line is
    // drawn. It must differ from black so the bar can be told from it.
    const QRgb lineBefore = ink(third.right() + 1);
    QTest::mousePress(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, a);
    auto moveTo = [&](QPoint p) {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(h.grid->viewport(), &move);
    };
    // Dragged right over the third column: the bar stands after it, in the data rows too.
    moveTo(c);
    ASSERT_FALSE(h.grid->MoveIndicatorRect().isEmpty());
    EXPECT_EQ(ink(third.right() + 1), 0x000000u);
    EXPECT_NE(lineBefore, 0x000000u);
    // Back over the second column: the bar moves to that column's trailing edge.
    moveTo(h.grid->CellRect(2, 0).center());
    EXPECT_EQ(ink(h.grid->CellRect(2, 2).right() + 1), 0x000000u);
    EXPECT_EQ(ink(third.right() + 1), lineBefore);
    // Back over its own place: no bar; released: the column moved and the bar is gone.
    moveTo(a);
    EXPECT_TRUE(h.grid->MoveIndicatorRect().isEmpty());
    // The title is dragged to the third column again before release, so the drop leaves id at
    // index 2.
    moveTo(c);
    QTest::mouseRelease(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, c);
    EXPECT_TRUE(h.grid->MoveIndicatorRect().isEmpty());
    EXPECT_EQ(ink(third.right() + 1), lineBefore);
    EXPECT_EQ(h.grid->Columns()[2]->FieldName(), QStringLiteral("id"));
}

TEST(GridInput, SpaceCyclesACheckBoxCell) {
    test::GridHost h;
    TMemDataSet ds;
    // One string field ok, of width 1, with one record holding Y.
    ds.Open({{QStringLiteral("ok"), ftString, 1}}, {{db::Value(QStringLiteral("Y"))}});
    h.grid->BeginLayout();
    TColumnX* c = h.grid->Columns().Add();
    c->SetFieldName(QStringLiteral("ok"));
    c->SetCheckboxes(true);
    // Y in the first key-list entry reads as checked. Space writes N and Shift+Space writes Y, the
    // text before each semicolon.
    c->SetKeyList({QStringLiteral("Y;y"), QStringLiteral("N;n")});
    h.grid->EndLayout();
    h.Bind(ds);
    h.grid->setFocus();
    EXPECT_EQ(c->GetCheckboxState(), cbChecked);
    QTest::keyClick(h.grid, Qt::Key_Space);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ok"))->AsString(), QStringLiteral("N"));
    QTest::keyClick(h.grid, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ok"))->AsString(), QStringLiteral("Y"));
    // A cell of three values drawn as images: Shift steps backwards, from the first to the last.
    c->SetCheckboxes(false);
    c->HasImageList = true;
    c->SetKeyList({QStringLiteral("Y"), QStringLiteral("N"), QStringLiteral("X")});
    // From Y, the first value, Shift+Space steps back to X, the last one; Space then wraps forward
    // from X to Y.
    QTest::keyClick(h.grid, Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ok"))->AsString(), QStringLiteral("X"));
    QTest::keyClick(h.grid, Qt::Key_Space);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("ok"))->AsString(), QStringLiteral("Y"));
}

// An editable one-column grid over a check-box field "ok" holding Y.
struct CheckBoxGrid : ::testing::Test {
    test::GridHost h;
    TMemDataSet ds;
    TColumnX* c = nullptr;
    void SetUp() override {
        ds.Open({{QStringLiteral("ok"), ftString, 1}},
                {{db::Value(QStringLiteral("Y"))}, {db::Value(QStringLiteral("Y"))}});
        h.grid->BeginLayout();
        c = h.grid->Columns().Add();
        c->SetFieldName(QStringLiteral("ok"));
        c->SetCheckboxes(true);
        c->SetKeyList({QStringLiteral("Y;y"), QStringLiteral("N;n")});
        h.grid->EndLayout();
        h.Bind(ds);
        h.grid->setFocus();
    }
    // Reads the field on the current record, so each check follows whichever record the grid left
    // current.
    QString Ok() const { return ds.FieldByName(QStringLiteral("ok"))->AsString(); }
    // Grid column 1 and row 1 are the first data column and first data row, which is the ok cell
    // of record 1.
    QPoint Cell() const { return h.grid->CellRect(1, 1).center(); }
};

// A plain click steps Y to N, and a Shift click steps back to Y.
TEST_F(CheckBoxGrid, AClickStepsTheCellUnlessDoubleClicksDoAndDeleteEmptiesIt) {
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, Cell());
    EXPECT_EQ(Ok(), QStringLiteral("N"));
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, Cell());
    EXPECT_EQ(Ok(), QStringLiteral("Y"));
    // A column stepped by double clicks ignores single ones; the double click steps once.
    c->DblClickNextVal = true;
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, Cell());
    EXPECT_EQ(Ok(), QStringLiteral("Y"));
    QTest::mouseDClick(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, Cell());
    EXPECT_EQ(Ok(), QStringLiteral("N"));
    // Delete on the cell sets the field to null, which the check box shows as grayed.
    QTest::keyClick(h.grid, Qt::Key_Delete);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("ok"))->IsNull());
    EXPECT_EQ(c->GetCheckboxState(), cbGrayed);
}

TEST_F(CheckBoxGrid, NothingStepsOnAReadOnlyGridOrARowSelectGrid) {
    // On a read-only grid, neither a click nor Delete changes the Y.
    h.grid->SetReadOnly(true);
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, Cell());
    QTest::keyClick(h.grid, Qt::Key_Delete);
    EXPECT_EQ(Ok(), QStringLiteral("Y"));
    h.grid->SetReadOnly(false);
    // With row select on, Delete leaves the cell as it is.
    h.grid->SetOptions(h.grid->Options().With(dgRowSelect));
    QTest::keyClick(h.grid, Qt::Key_Delete);
    EXPECT_EQ(Ok(), QStringLiteral("Y"));
}

TEST_F(Browse, TitleClicksReachTheFormAlsoWhereTitlesMoveColumns) {
    std::vector<TColumnX*> titles, buttons;
    h.grid->OnTitleClick = [&](TColumnX* c) { titles.push_back(c); };
    h.grid->OnTitleBtnClick = [&](int, TColumnX* c) { buttons.push_back(c); };
    // The column-resize option is confirmed on, so title clicks are tested in the mode where
    // titles can also be dragged.
    ASSERT_TRUE(h.grid->Options().Has(dgColumnResize));
    // Grid column 2's title belongs to data column 1, name, and a plain click there must not
    // reorder columns.
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, h.grid->CellRect(2, 0).center());
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], h.grid->Columns()[1]);
    EXPECT_EQ(h.grid->Columns()[1]->FieldName(), QStringLiteral("name"));  // a click moves nothing
    // A title button's click reaches both hooks.
    h.grid->Columns()[0]->Title()->SetTitleButton(true);
    // Clicking grid column 1 hits data column 0's title button. OnTitleBtnClick receives it, and
    // so does OnTitleClick as its second entry.
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, h.grid->CellRect(1, 0).center());
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0], h.grid->Columns()[0]);
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1], h.grid->Columns()[0]);
}

TEST_F(Browse, CtrlOnATitleButtonKeepsTheOtherMarkersAndCyclesBackToNone) {
    // Automatic sort marking is on, with title buttons on the first two columns.
    // OnSortMarkingChanged counts every change the grid reports.
    h.grid->SetOptionsX(h.grid->OptionsX().With(dghAutoSortMarking));
    for (int i = 0; i < 2; ++i) h.grid->Columns()[i]->Title()->SetTitleButton(true);
    int changed = 0;
    h.grid->OnSortMarkingChanged = [&] { ++changed; };
    const QPoint t0 = h.grid->CellRect(1, 0).center();
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, t0);
    // Two plain clicks on the first title end with the up marker and two reports, one per click.
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, Qt::NoModifier, t0);
    EXPECT_EQ(h.grid->Columns()[0]->Title()->SortMarker(), smUpX);
    EXPECT_EQ(changed, 2);
    // A Ctrl-click from the up marker cycles the marker on to none.
    QTest::mouseClick(h.grid->viewport(), Qt::LeftButton, Qt::ControlModifier, t0);
    EXPECT_EQ(h.grid->Columns()[0]->Title()->SortMarker(), smNoneX);
    EXPECT_EQ(changed, 2);  // with Ctrl the change is told on the Ctrl release
    // Only the release of Control sends the third report.
    QTest::keyRelease(h.grid, Qt::Key_Control);
    EXPECT_EQ(changed, 3);
}

TEST_F(Browse, ADragOverTheRowsCarriesTheCurrentRecord) {
    QWidget* vp = h.grid->viewport();
    // Pressing on grid row 2 makes record 2 current, and moving with the button held to row 6
    // carries it to record 6.
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, h.grid->CellRect(2, 2).center());
    EXPECT_EQ(ds.RecNo(), 2);
    const QPoint to = h.grid->CellRect(2, 6).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    EXPECT_EQ(ds.RecNo(), 6);
    // Held 30 pixels below the rows: five records a step, the next at once.
    const QRect last = h.grid->CellRect(2, 10);
    // This point is 30 pixels below grid row 10, the last visible data row. Record 15 is the last
    // visible record, 10, plus one step of five, matching AutoScrollRows(30).
    const QPoint below(last.center().x(), last.bottom() + 30);
    QMouseEvent out(QEvent::MouseMove, QPointF(below), QPointF(below), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &out);
    EXPECT_EQ(ds.RecNo(), 15);
    // Interval 0 means the next step comes at once; after release the interval is −1.
    EXPECT_EQ(h.grid->AutoScrollInterval(), 0);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, below);
    EXPECT_EQ(h.grid->AutoScrollInterval(), -1);
    const int at = ds.RecNo();
    // No buttons are held in this event, so it is a plain hover.
    QMouseEvent free(QEvent::MouseMove, QPointF(to), QPointF(to), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &free);
    EXPECT_EQ(ds.RecNo(), at);  // released: moving the mouse moves nothing
}

TEST(GridInput, CtrlDeleteWithTheDeleteActionAndASelectionAsksBeforeItDeletesEverything) {
    test::GridHost h;
    TMemDataSet ds;
    ScriptedUiService ui;
    // Answers are queued in order: Cancel for the first box, Ok for the second.
    ui.answers = {DlgAnswer::Cancel, DlgAnswer::Ok};
    test::OpenNumbered(ds, 5);
    h.grid->SetUiService(&ui);
    h.grid->SetOptions(h.grid->Options().With(dgMultiSelect));
    // Only the delete edit action is allowed, which makes Ctrl+Delete over a full selection ask
    // about deleting everything.
    h.grid->EditActions = {geaDeleteX};
    Columns3(h.grid);
    h.Bind(ds);
    h.grid->setFocus();
    // Ctrl+A then Ctrl+Delete: the clipboard-style delete of everything asks first; "Cancel" keeps all.
    h.grid->Selection().SelectAll();
    QTest::keyClick(h.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ds.RecordCount(), 5);
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("Delete all records?")});
    // Without a selection the record delete asks as usual.
    h.grid->Selection().Clear();
    QTest::keyClick(h.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ds.RecordCount(), 4);
    // Texts keeps both prompts because ui is never cleared, and the Ok answer removes one record:
    // 5 − 1 = 4.
    EXPECT_EQ(ui.Texts(), (QStringList{QStringLiteral("Delete all records?"), QStringLiteral("Delete record?")}));
}

// Rows sized by dragging a row's lower line in the indicator column. Geometry (stub font):
// title 0..16 with its line at 17, data rows 17 pixels high with a line, indicator 0..10.
struct RowSizing : ::testing::Test {
    test::GridHost h{400, 200};
    TMemDataSet ds;
    TDBGridX* g = nullptr;
    QWidget* vp = nullptr;
    void SetUp() override {
        g = h.grid;
        g->MetricsHook = test::StubMetrics;
        test::OpenNumbered(ds, 50);
        g->SetOptions(g->Options().Without(dgEditing));
        Columns3(g);
        h.Bind(ds);
        g->setFocus();
        vp = g->viewport();
    }
    // The event carries both the local point and its global mapping, so code reading either one
    // sees the same spot.
    void Send(QEvent::Type t, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(t, QPointF(p), vp->mapToGlobal(QPointF(p)), b, held, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
    // A press, one move and a release are enough for the grid to see a drag.
    void Drag(QPoint from, QPoint to) {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // The pixel row of the line under a grid row.
    int LineBelow(int row) const { return g->CellRect(0, row).bottom() + 1; }
    // Heights of grid rows 1 to RowCount() − 1, leaving out title row 0.
    std::vector<int> DataRowHeights() const {
        std::vector<int> v;
        for (int r = 1; r < g->RowCount(); ++r) v.push_back(g->RowHeights(r));
        return v;
    }
};

TEST_F(RowSizing, ADraggedRowLineInTheIndicatorSetsEveryRowsHeight) {
    // RowLines 1 gives a default data row height of 13 under the stub font. The drag sets a height
    // in pixels and resets RowLines to 0.
    g->SetRowLines(1);  // a line-counted height, which the drag replaces
    g->SetRowSizingAllowed(true);
    ASSERT_EQ(g->DefaultRowHeight(), 13);
    EXPECT_TRUE(g->GridOptions().Has(goRowSizing));
    const int line = LineBelow(2);  // under the second record, at 18 + 14 + 14 − 1
    ASSERT_EQ(line, 45);
    EXPECT_EQ(g->CursorAt({5, line}), gcRowSizing);
    // Pressed a pixel above the line, dragged 20 pixels down: the line follows with that offset.
    const QImage before = g->RenderImage();
    // The press lands one pixel above the line, at 44. The move to 64 puts the sizing position at
    // 65, keeping that one-pixel offset from the grab point.
    Send(QEvent::MouseButtonPress, {5, line - 1}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(g->GridState(), gsRowSizing);
    Send(QEvent::MouseMove, {5, line + 19}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(g->SizingPos(), line + 20);
    EXPECT_EQ(g->DefaultRowHeight(), 13);  // not yet
    // The dotted sizing line runs across the grid at the sizing position, and only there.
    const QImage during = g->RenderImage();
    // Counts the pixels in row y, for x from 0 to 149, that differ between the frames before and
    // during the drag.
    auto changedAt = [&](int y) {
        int n = 0;
        for (int x = 0; x < 150; ++x) n += during.pixel(x, y) != before.pixel(x, y);
        return n;
    };
    // More than 30 changed pixels at 65, and none on the pixel rows just above and below, show a
    // one-pixel-high line.
    EXPECT_GT(changedAt(line + 20), 30);
    EXPECT_EQ(changedAt(line + 19), 0);
    EXPECT_EQ(changedAt(line + 21), 0);
    Send(QEvent::MouseButtonRelease, {5, line + 19}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(g->GridState(), gsNormal);
    // Row 2 started at 32: 65 − 32 = 33 pixels, now the height of every data row.
    EXPECT_EQ(g->RowLines(), 0);
    EXPECT_EQ(g->RowHeight(), 33);
    EXPECT_EQ(g->DefaultRowHeight(), 33);
    EXPECT_EQ(DataRowHeights(), std::vector<int>(size_t(g->RowCount() - 1), 33));
    EXPECT_EQ(g->RowHeights(0), 17);  // the title keeps its height
    EXPECT_EQ(ds.RecNo(), 1);         // the press moved no record

    // Released at or above the row's top: the height stays.
    const int top = g->CellRect(0, 1).top();
    // Dragging from the line under row 1 up to that row's top would give a height of 18 − 18 = 0,
    // so the height stays 33.
    Drag({5, LineBelow(1)}, {5, top});
    EXPECT_EQ(g->RowHeight(), 33);
    EXPECT_EQ(g->DefaultRowHeight(), 33);
}

TEST_F(RowSizing, NoRowSizingRightOfTheIndicatorOrWithoutTheProperty) {
    const int line = LineBelow(2);
    // Not allowed: the indicator line is no sizing line, a drag there changes no height.
    EXPECT_FALSE(g->GridOptions().Has(goRowSizing));
    EXPECT_EQ(g->CursorAt({5, line}), gcDefault);
    Drag({5, line}, {5, line + 20});
    EXPECT_EQ(g->RowHeight(), 0);
    EXPECT_EQ(g->DefaultRowHeight(), 17);

    // Allowed, and Options rebuilt from scratch keeps it.
    g->SetRowSizingAllowed(true);
    g->SetOptions(g->Options().With(dgRowSelect));
    EXPECT_TRUE(g->GridOptions().Has(goRowSizing));
    // A frozen column belongs to the fixed part but sizes no rows; data cells neither.
    g->SetFrozenCols(1);
    ASSERT_EQ(g->FixedCols(), 2);
    EXPECT_EQ(g->CursorAt({5, line}), gcRowSizing);
    EXPECT_EQ(g->CursorAt({11, line}), gcDefault);  // the indicator's own line
    EXPECT_EQ(g->CursorAt({30, line}), gcDefault);
    Drag({30, line}, {30, line + 20});
    EXPECT_EQ(g->RowHeight(), 0);
    EXPECT_EQ(g->DefaultRowHeight(), 17);
    // Titles are no row to size.
    EXPECT_EQ(g->CursorAt({5, 17}), gcDefault);

    // Switched off again: the base option goes with it.
    g->SetRowSizingAllowed(false);
    EXPECT_FALSE(g->GridOptions().Has(goRowSizing));
    EXPECT_EQ(g->CursorAt({5, line}), gcDefault);
}

TEST_F(RowSizing, TheCursorOverARowLineIsTheVerticalSplit) {
    g->SetRowSizingAllowed(true);
    g->SetOptions(g->Options().With(dgMultiSelect));  // the row-select cursor elsewhere on the indicator
    const int line = LineBelow(3);
    // One pixel below the line still shows the split cursor; six pixels above it, on the
    // indicator, the row-select cursor is shown, compared by hot spot.
    Send(QEvent::MouseMove, {5, line + 1}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(vp->cursor().shape(), Qt::SplitVCursor);
    Send(QEvent::MouseMove, {5, line - 6}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(vp->cursor().hotSpot(), g->RowSelectCursor().hotSpot());
    // x 62 is the line after the first data column. The indicator spans 0 to 10 with its line at
    // 11, so the column runs from 12 to 61 and its line falls at 12 + 50 = 62.
    Send(QEvent::MouseMove, {62, 5}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(vp->cursor().shape(), Qt::SplitHCursor);  // columns keep theirs
    // A press on the row line sizes the row instead of selecting it.
    Drag({5, line}, {5, line + 4});
    EXPECT_EQ(g->RowHeight(), 21);
    EXPECT_EQ(g->SelectedRows().Count(), 0);
}

TEST_F(RowSizing, TheFillerRowAboveTheFootersSetsNoRowHeight) {
    // Reopened with three records and one footer row, the grid has title row 0, data rows 1 to 3,
    // filler row 4 and footer row 5. The filler takes up the leftover height.
    ds.Close();
    test::OpenNumbered(ds, 3);
    g->SetFooterRowCount(1);
    g->SetRowSizingAllowed(true);
    const int filler = g->RowCount() - 2;
    ASSERT_EQ(filler, 4);
    ASSERT_GT(g->RowHeights(filler), 40);
    // Only data rows count: the filler's new height is no row height.
    Drag({5, LineBelow(filler)}, {5, LineBelow(filler) - 10});
    EXPECT_EQ(g->RowHeight(), 0);
    EXPECT_EQ(g->DefaultRowHeight(), 17);
    // A data row above the footers still sets it.
    Drag({5, LineBelow(3)}, {5, LineBelow(3) + 3});
    EXPECT_EQ(g->RowHeight(), 20);
    EXPECT_EQ(g->RowHeights(1), 20);
    EXPECT_EQ(g->RowHeights(2), 20);
}

// Cutting or deleting the selected record leaves the check box of the record that becomes current.
TEST_F(CheckBoxGrid, CuttingOrDeletingARecordLeavesTheCheckBoxOfTheNextOne) {
    ScriptedUiService ui;
    h.grid->SetUiService(&ui);
    h.grid->SetOptions(h.grid->Options().With(dgMultiSelect));
    // The fixture's data set is reopened with three records, Y, N and Y, and bound again.
    ds.Open({{QStringLiteral("ok"), ftString, 1}},
            {{db::Value(QStringLiteral("Y"))}, {db::Value(QStringLiteral("N"))}, {db::Value(QStringLiteral("Y"))}});
    h.Bind(ds);
    // Each case pairs the modifier sent with Delete, the single edit action allowed, and the value
    // expected on the record that becomes current.
    const struct {
        Qt::KeyboardModifier key;
        TDBGridXEditAction action;
        const char* next;
    } cases[] = {{Qt::ShiftModifier, geaCutX, "N"}, {Qt::ControlModifier, geaDeleteX, "Y"}};
    // Starting on the first record, Y, cutting it leaves N current. Deleting N then leaves the
    // last Y current, so the second case starts from what the first left behind.
    for (const auto& c : cases) {
        const int records = ds.RecordCount();
        h.grid->EditActions = {c.action};
        h.grid->SelectedRows().SetCurrentRowSelected(true);
        // An Ok answer is queued in case the key shows a box.
        ui.answers = {DlgAnswer::Ok};
        QTest::keyClick(h.grid, Qt::Key_Delete, c.key);
        EXPECT_EQ(ds.RecordCount(), records - 1) << c.next;
        EXPECT_EQ(Ok(), QLatin1String(c.next));
    }
}

}  // namespace
