/*
 * Cell editors for a staff sheet. DblClick records the cell and, by its column, opens a name edit,
 * the year and month combos, or one of eight list objects drawn on the sheet. It finds a list by
 * matching StaffListObject's name against kStaffObjectNames. NameExit and DT2Change write the
 * typed or chosen value back into the recorded cell. Keys in the three widgets go through
 * eventFilter to StaffEditorKey, which decides between moving inside the editors and returning to
 * the sheet. SheetObjectIds starts at -1 and lists stay hidden until LookupObjects or FillLists
 * finds them. The free helpers size a form to its sheet and wire a staff sheet's mouse and paste
 * signals.
 */
#include "entry/staff/MonputCellEditors.h"

#include "core/sheet/SheetBook.h"
#include "core/staff/CodeLists.h"
#include "core/staff/StaffRowRules.h"
#include "sheet/SheetView.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>

namespace qm {

// The order must match the enum below, whose values index both this array and SheetObjectIds.
const char* const kStaffObjectNames[kStaffObjectCount] = {"sexCom", "YorN", "XL", "GW", "ZC", "JN", "Role", "Sg"};

namespace {
enum { kSex, kYorN, kXL, kGW, kZC, kJN, kRole, kSg };
}

MonputCellEditors::MonputCellEditors(TSheetBook& book, SheetView& view, StaffEditorOptions options, QObject* parent)
    : QObject(parent), book_(book), view_(view), opt_(options) {
    // -1 means not found. Every loop over the ids skips negatives, so before a lookup nothing is
    // shown or hidden.
    SheetObjectIds.fill(-1);
    Name = new QLineEdit(&view);
    Name->setObjectName(QStringLiteral("Name"));
    Name->hide();
    // The filter is needed so focus-out and key presses reach eventFilter.
    Name->installEventFilter(this);
    DT1 = new QComboBox(&view);
    DT1->setObjectName(QStringLiteral("DT1"));
    DT1->hide();
    DT1->installEventFilter(this);
    DT2 = new QComboBox(&view);
    DT2->setObjectName(QStringLiteral("DT2"));
    DT2->setMaxVisibleItems(12);
    for (int m = 1; m <= 12; ++m)
        DT2->addItem(opt_.padMonths ? QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) : QString::number(m));
    DT2->hide();
    DT2->installEventFilter(this);
    // activated fires only on a user's choice, so the setCurrentIndex calls in DblClick write
    // nothing.
    connect(DT2, &QComboBox::activated, this, [this] { DT2Change(); });
}

void MonputCellEditors::LookupObjects() {
    for (int i = 0; i < kStaffObjectCount; ++i) {
        SheetObjectIds[size_t(i)] = book_.ObjectIdByName(QLatin1String(kStaffObjectNames[i]));
        if (SheetObjectIds[size_t(i)] >= 0) book_.ObjectVisible(SheetObjectIds[size_t(i)], false);
    }
}

void MonputCellEditors::HideObjects() {
    for (int id : SheetObjectIds)
        if (id >= 0) book_.ObjectVisible(id, false);
}

void MonputCellEditors::HideAll() {
    HideObjects();
    Name->hide();
    DT1->hide();
    DT2->hide();
}

void MonputCellEditors::FillLists(const CodeLists& codes) {
    // Only these six are refreshed here. The ids of sexCom and YorN come from LookupObjects alone.
    const std::pair<int, const CodeList*> lists[] = {{kXL, &codes.CodeEduList},    {kGW, &codes.CodePostList},
                                                     {kZC, &codes.CodeGradeList0}, {kJN, &codes.CodeGradeList1},
                                                     {kSg, &codes.CodeCertyList},  {kRole, &codes.CodeRoleList}};
    for (const auto& [index, list] : lists) {
        int& id = SheetObjectIds[size_t(index)];
        id = book_.ObjectIdByName(QLatin1String(kStaffObjectNames[index]));
        if (id >= 0) book_.SetObjectText(id, CodeItemsText(*list));
    }
    DT1->clear();
    // Inclusive range: the defaults give 1932..1993, 62 items, and select index 1942-1932 = 10.
    for (int y = opt_.firstYear; y <= opt_.lastYear; ++y) DT1->addItem(QString::number(y));
    DT1->setCurrentIndex(opt_.selectedYear - opt_.firstYear);
}

// Width is at least `width` and height at least the widget's size hint. For example, a 50-pixel
// cell gets a 62-pixel name edit.
void MonputCellEditors::Place(QWidget* w, int row, int col, int width) {
    const QRect r = view_.CellRect(row, col);
    w->setGeometry(r.left(), r.top(), qMax(width, r.width()), qMax(r.height(), w->sizeHint().height()));
    w->show();
    w->raise();
}

void MonputCellEditors::ShowList(int index, int row, int col, int x2, int y2) {
    Name->hide();
    // Only one list shows at a time; the others are hidden before this one is placed.
    for (int i = 0; i < kStaffObjectCount; ++i)
        if (i != index && SheetObjectIds[size_t(i)] >= 0) book_.ObjectVisible(SheetObjectIds[size_t(i)], false);
    const int id = SheetObjectIds[size_t(index)];
    if (id < 0) return;
    // The object spans from the cell's corner, passed as col-1 and row-1, to (x2, y2), and is
    // linked to the cell (row, col).
    book_.SetObjectPos(id, col - 1, row - 1, x2, y2);
    book_.ObjectVisible(id, true);
    book_.ObjectSelection(id, -1);
    book_.SetObjectLink(id, 2, row, col);
}

void MonputCellEditors::DblClick(int row, int col, bool guishang) {
    EditCellRow = row;
    EditCellCol = col;
    // The cell is recorded even for rows 1 and 2 and column 0, but no editor opens there.
    if (row <= 2 || col < 1) return;
    auto hideDates = [this] {
        DT1->hide();
        DT2->hide();
    };
    using namespace staffcol;
    // These columns have no editor. In error-list mode, any open list is hidden as well.
    if (col == Number || col == Works || col == Work || col > kStaffSheetTexts) {
        if (opt_.errorListHiding) HideObjects();
        return;
    }
    if (opt_.errorListHiding && (col == Sex || col == Nation || col == Party)) hideDates();
    switch (col) {
    case staffcol::Name:
        HideObjects();
        hideDates();
        Name->setText(book_.GetCellText(row, col));
        Place(Name, row, col, 62);
        nameOpen_ = true;
        Name->setFocus();
        return;
    case Birth: {
        HideObjects();
        Name->hide();
        // The month resets to its first item on each opening. Since this is not a user choice, it
        // writes nothing.
        DT2->setCurrentIndex(0);
        const QRect r = view_.CellRect(row, col);
        const int h = qMax(r.height(), DT1->sizeHint().height());
        // Year combo 68 pixels wide, month combo 50 pixels directly to its right, both on the
        // cell's row.
        DT1->setGeometry(r.left(), r.top(), 68, h);
        DT2->setGeometry(r.left() + 68, r.top(), 50, h);
        DT1->show();
        DT2->show();
        DT1->raise();
        DT2->raise();
        DT1->setFocus();  // the year, then Enter to the month
        return;
    }
    default: break;
    }
    const std::optional<StaffAttr> a = AttrAtSheetCol(col);
    if (!a) return;
    // The short lists of sex, nation and party open with the dates left as they are.
    if (col != Sex && col != Nation && col != Party) hideDates();
    const QLatin1String object(StaffListObject(*a));
    int index = 0;
    while (index < kStaffObjectCount && object != QLatin1String(kStaffObjectNames[index])) ++index;
    // A name not in kStaffObjectNames opens nothing.
    if (index == kStaffObjectCount) return;
    // On an above-size unit the yes/no list of the full-time column reaches over the hidden columns.
    const int x2 = col == FullTime && guishang ? col + 3 : col;
    // y2 is the list's bottom row: the clicked row plus the attribute's row count, which col5Span
    // sets for column 5.
    ShowList(index, row, col, x2, row + StaffListRows(*a, opt_.col5Span));
}

void MonputCellEditors::NameExit() {
    // Without this guard, a focus-out after StaffEditorKey has closed the edit, or after a write
    // already made, would write the cell again.
    if (!nameOpen_) return;
    nameOpen_ = false;
    // A zero row or column means no cell was recorded, so nothing is written.
    if (EditCellRow > 0 && EditCellCol > 0) book_.SetCellText(EditCellRow, EditCellCol, Name->text());
    Name->hide();
    Name->clear();
}

void MonputCellEditors::DT2Change() {
    // Read before hiding, since hiding the combos moves the focus away.
    const bool focused = DT1->hasFocus() || DT2->hasFocus();
    if (EditCellRow > 0 && EditCellCol > 0)
        book_.SetCellText(EditCellRow, EditCellCol, DT1->currentText() + QLatin1Char('-') + DT2->currentText());
    DT1->hide();
    DT2->hide();
    // The keys go back to the sheet, not on to the form's next button.
    if (focused) view_.ReturnFromEditor(std::nullopt);
}

bool MonputCellEditors::eventFilter(QObject* watched, QEvent* e) {
    // Focus-out is not consumed; the event still goes on to the edit.
    if (watched == Name && e->type() == QEvent::FocusOut) NameExit();
    if (e->type() == QEvent::KeyPress && (watched == Name || watched == DT1 || watched == DT2))
        return StaffEditorKey({Name, DT1, DT2, &view_, &nameOpen_, [this] { NameExit(); }}, watched,
                              *static_cast<QKeyEvent*>(e));
    return QObject::eventFilter(watched, e);
}

// A key that is neither a plain Esc nor a sheet step returns false, so the editor handles it. For
// example, Tab on the year moves to the month, and Left on the month moves back to the year. Up or
// Left on the year falls through and closes the editors.
bool StaffEditorKey(const StaffEditorKeys& ed, const QObject* watched, const QKeyEvent& key) {
    const bool esc = key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier;
    const std::optional<SheetView::Step> step = SheetView::StepOf(key);
    if (!esc && !step) return false;  // the editor's own key
    if (watched == ed.name && step) {
        ed.writeName();
        ed.view->ReturnFromEditor(step);
        return true;
    }
    if (watched == ed.year && (step == SheetView::Step::Down || step == SheetView::Step::Right)) {
        ed.month->setFocus();
        return true;
    }
    if (watched == ed.month && step == SheetView::Step::Left) {
        ed.year->setFocus();
        return true;
    }
    *ed.nameOpen = false;  // before the focus leaves the name edit, which would write the typing
    ed.view->ReturnFromEditor(std::nullopt);
    ed.name->hide();
    ed.name->clear();
    ed.year->hide();
    ed.month->hide();
    return true;
}

int StaffSheetWidth(const TSheetBook& book, const QWidget& view, int least) {
    // Six pixels plus a scroll bar plus every shown column. For example, an extent of 17 and shown
    // widths 80 and 100 give 203.
    int need = 6 + view.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int c = 1; c <= book.MaxCol(); ++c)
        if (book.IsColShown(c)) need += book.ColWidth(c);
    return qMax(least, need);
}

void FitWidthToSheet(QWidget* form, int sheetWidth, int least) {
    int margins = 0;
    if (QLayout* l = form->layout()) {
        const QMargins m = l->contentsMargins();
        margins = m.left() + m.right();
        // The window's least size still follows the sheet it showed before; a resize below it
        // would be clamped.
        l->activate();
    }
    // Only the width changes; the form keeps its height.
    form->resize(qMax(least, sheetWidth + margins), form->height());
}

void ConnectStaffSheet(QWidget* form, SheetView& view, QMenu* menu, TSheetBook& book, const UnitClass& cls,
                       std::function<void(int row, int col)> dblClick) {
    QObject::connect(&view, &SheetView::DblClick, form, std::move(dblClick));
    QObject::connect(&view, &SheetView::RClick, form, [menu](int, int) { menu->popup(QCursor::pos()); });
    // book and cls are captured by reference, so both must outlive the form. cls is read at each
    // paste, so the class at that moment applies.
    QObject::connect(&view, &SheetView::KeyPasted, form, [&book, &cls] {
        // The view has pasted already; the paste rule of an above-size unit follows it.
        ApplyAboveSizePaste(book, cls, book.LastPaste());
    });
}

}  // namespace qm
