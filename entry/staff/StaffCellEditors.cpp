#include "entry/staff/StaffCellEditors.h"

#include "core/sheet/SheetBook.h"
#include "core/staff/CodeLists.h"
#include "core/staff/StaffRowRules.h"
#include "sheet/SheetView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>

namespace qm {

const char* const kStaffObjectNames[kStaffObjectCount] = {"sexCom", "YorN", "XL", "GW", "ZC", "JN", "Role", "Sg"};

namespace {

enum { kSex, kYorN, kXL, kGW, kZC, kJN, kRole, kSg };

constexpr int kYearWidth = 68, kMonthWidth = 50, kNameWidth = 62;

// A box that tells an item picked from its open list apart from one stepped to by the arrows,
// the wheel or a typed digit: the box emits `activated` for all of them, but only a pick closes
// the list just before.
class DateBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onPick;

    void showPopup() override {
        closing_ = false;
        QComboBox::showPopup();
    }
    void hidePopup() override {
        closing_ = true;
        QComboBox::hidePopup();
    }
    // Whether the last `activated` came from the list: asked once.
    bool TakePick() { return std::exchange(closing_, false); }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        closing_ = false;
        QComboBox::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent* e) override {
        closing_ = false;
        QComboBox::wheelEvent(e);
    }

private:
    bool closing_ = false;
};

DateBox* NewDateBox(QWidget* parent, const char* name) {
    auto* box = new DateBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFocusPolicy(Qt::StrongFocus);
    box->hide();
    QObject::connect(box, &QComboBox::activated, box, [box] {
        if (box->TakePick() && box->onPick) box->onPick();
    });
    return box;
}

}  // namespace

StaffCellEditors::StaffCellEditors(TSheetBook& book, SheetView& view, StaffEditorOptions options, QObject* parent)
    : QObject(parent), book_(book), view_(view), opt_(options) {
    SheetObjectIds.fill(-1);
    Name = new QLineEdit(&view);
    Name->setObjectName(QStringLiteral("Name"));
    Name->hide();
    Name->installEventFilter(this);
    DT1 = NewDateBox(&view, "DT1");
    DT1->installEventFilter(this);
    auto* month = NewDateBox(&view, "DT2");
    DT2 = month;
    DT2->setMaxVisibleItems(12);
    for (int m = 1; m <= 12; ++m)
        DT2->addItem(opt_.padMonths ? QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) : QString::number(m));
    DT2->installEventFilter(this);
    month->onPick = [this] { DT2Change(); };
    connect(&view_, &SheetView::CellsMoved, this, [this] { Follow(); });
}

StaffCellEditors::~StaffCellEditors() = default;

void StaffCellEditors::LookupObjects() {
    for (int i = 0; i < kStaffObjectCount; ++i) {
        SheetObjectIds[size_t(i)] = book_.ObjectIdByName(QLatin1String(kStaffObjectNames[i]));
        if (SheetObjectIds[size_t(i)] >= 0) book_.ObjectVisible(SheetObjectIds[size_t(i)], false);
    }
}

void StaffCellEditors::HideObjects() {
    for (int id : SheetObjectIds)
        if (id >= 0) book_.ObjectVisible(id, false);
}

void StaffCellEditors::HideAll() {
    HideObjects();
    if (open_ == Open::Name) {
        open_ = Open::None;
        if (Name->hasFocus()) view_.ReturnFromEditor(std::nullopt);
        Name->hide();
        Name->clear();
    }
    CloseDates(false, std::nullopt);
}

void StaffCellEditors::CloseAll() {
    HideObjects();
    NameExit();
    CloseDates(false, std::nullopt);
}

void StaffCellEditors::FillLists(const CodeLists& codes) {
    FillStaffListObjects(book_, codes);
    LookupObjects();
    FillYears();
}

void StaffCellEditors::FillYears() {
    CloseDates(false, std::nullopt);
    DT1->clear();
    extraYear_ = -1;
    for (int y = opt_.firstYear; y <= opt_.lastYear; ++y) DT1->addItem(QString::number(y));
    DT1->setCurrentIndex(opt_.selectedYear - opt_.firstYear);
}

void StaffCellEditors::ShowList(int index, int row, int col, int x2, int y2) {
    const int id = SheetObjectIds[size_t(index)];
    if (id < 0) return;
    book_.SetObjectPos(id, col - 1, row - 1, x2, y2);
    book_.ObjectVisible(id, true);
    book_.ObjectSelection(id, -1);
    book_.SetObjectLink(id, 2, row, col);
}

void StaffCellEditors::DblClick(int row, int col, bool guishang) {
    // Whatever is open belongs to another cell: it closes before anything opens here.
    CloseAll();
    EditCellRow = row;
    EditCellCol = col;
    if (row <= 2 || col < 1) return;
    using namespace staffcol;
    if (col == staffcol::Name) return OpenName(row, col);
    if (col == Birth) return OpenDates(row, col);
    const std::optional<StaffAttr> a = AttrAtSheetCol(col);
    if (!a) return;
    const QLatin1String object(StaffListObject(*a));
    int index = 0;
    while (index < kStaffObjectCount && object != QLatin1String(kStaffObjectNames[index])) ++index;
    if (index == kStaffObjectCount) return;
    // On an above-size unit the yes/no list of the full-time column reaches over the hidden columns.
    const int x2 = col == FullTime && guishang ? col + 3 : col;
    ShowList(index, row, col, x2, row + StaffListRows(*a, opt_.col5Span));
}

void StaffCellEditors::OpenName(int row, int col) {
    row_ = row;
    col_ = col;
    Name->setText(book_.GetCellText(row, col));
    open_ = Open::Name;
    parked_ = false;
    Follow();
    Name->setFocus();
}

void StaffCellEditors::DropExtraYear() {
    if (extraYear_ < 0) return;
    DT1->removeItem(DT1->findText(QString::number(extraYear_)));
    extraYear_ = -1;
}

void StaffCellEditors::SetYear(int year) {
    DropExtraYear();
    const QString text = QString::number(year);
    int at = DT1->findText(text);
    if (at < 0) {
        // A stored year the list does not offer is shown as stored, for this opening only.
        at = 0;
        while (at < DT1->count() && DT1->itemText(at).toInt() < year) ++at;
        DT1->insertItem(at, text);
        extraYear_ = year;
    }
    DT1->setCurrentIndex(at);
}

void StaffCellEditors::OpenDates(int row, int col) {
    row_ = row;
    col_ = col;
    const std::optional<YearMonth> stored = BirthYearMonth(book_.GetCellText(row, col));
    SetYear(stored ? stored->year : opt_.selectedYear);
    DT2->setCurrentIndex(stored ? stored->month - 1 : 0);
    openedYear_ = DT1->currentIndex();
    openedMonth_ = DT2->currentIndex();
    open_ = Open::Dates;
    parked_ = false;
    Follow();
    DT1->setFocus();  // the year, then Enter to the month
}

void StaffCellEditors::Follow() {
    if (open_ == Open::None) return;
    std::optional<QRect> r = view_.ShownCellRect(row_, col_);
    const std::vector<QWidget*> widgets =
        open_ == Open::Name ? std::vector<QWidget*>{Name} : std::vector<QWidget*>{DT1, DT2};
    if (!r) {
        if (view_.isVisible() && (parked_ || widgets.front()->isVisible())) {
            // Out of sight: hidden, still open on its cell. The keys go to the sheet meanwhile.
            const bool focused = DT1->hasFocus() || DT2->hasFocus() || Name->hasFocus();
            parking_ = true;
            if (focused) view_.ReturnFromEditor(std::nullopt);
            for (QWidget* w : widgets) w->hide();
            parking_ = false;
            parked_ = true;
            return;
        }
        r = view_.CellRect(row_, col_);  // a sheet not yet laid out: where the cell will be
    }
    const bool wasParked = std::exchange(parked_, false);
    if (open_ == Open::Name) {
        Name->setGeometry(r->left(), r->top(), qMax(kNameWidth, r->width()),
                          qMax(r->height(), Name->sizeHint().height()));
    } else {
        const int h = qMax(r->height(), DT1->sizeHint().height());
        DT1->setGeometry(r->left(), r->top(), kYearWidth, h);
        DT2->setGeometry(r->left() + kYearWidth, r->top(), kMonthWidth, h);
    }
    for (QWidget* w : widgets) {
        w->show();
        w->raise();
    }
    // Back in sight: the keys come back to it unless the person went on in the sheet.
    const auto* f = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
    if (wasParked && f && view_.isAncestorOf(f)) widgets.front()->setFocus();
}

void StaffCellEditors::Write(const QString& text) {
    const TSheetBook::UserChange confirmed(book_);
    book_.SetCellText(row_, col_, text);
}

void StaffCellEditors::NameExit() {
    if (open_ != Open::Name) return;
    open_ = Open::None;
    Write(Name->text());
    if (Name->hasFocus()) view_.ReturnFromEditor(std::nullopt);
    Name->hide();
    Name->clear();
}

bool StaffCellEditors::DatesChanged() const {
    return DT1->currentIndex() != openedYear_ || DT2->currentIndex() != openedMonth_;
}

void StaffCellEditors::CloseDates(bool write, std::optional<SheetView::Step> step) {
    if (open_ != Open::Dates) return;
    open_ = Open::None;
    const QString date = DT1->currentText() + QLatin1Char('-') + DT2->currentText();
    if (write) Write(date);
    // The keys go back to the sheet, not on to the form's next button.
    if (DT1->hasFocus() || DT2->hasFocus()) view_.ReturnFromEditor(step);
    DT1->hide();
    DT2->hide();
    DropExtraYear();
}

void StaffCellEditors::DT2Change() { CloseDates(true, std::nullopt); }

bool StaffCellEditors::DateKey(const QObject* watched, const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        CloseDates(false, std::nullopt);
        return true;
    }
    const std::optional<SheetView::Step> step = SheetView::StepOf(key);
    if (!step) {
        // Enter with Ctrl or Alt is no answer: it neither writes nor reaches the form.
        return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    }
    if (watched == DT1 && (step == SheetView::Step::Down || step == SheetView::Step::Right)) {
        DT2->setFocus();
        return true;
    }
    if (watched == DT2 && step == SheetView::Step::Left) {
        DT1->setFocus();
        return true;
    }
    // Leaving the boxes: they write only a date the person changed, and then move on as the
    // sheet's own keys do; unchanged they close as Esc does.
    const bool changed = DatesChanged();
    CloseDates(changed, changed ? step : std::nullopt);
    return true;
}

bool StaffCellEditors::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut && !parking_) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // A box's own list, or the edit's menu, takes the focus for a while: the editor stays.
        if (reason != Qt::PopupFocusReason && !QApplication::activePopupWidget()) {
            const QWidget* to = QApplication::focusWidget();
            if (watched == Name) NameExit();
            if ((watched == DT1 || watched == DT2) && to != DT1 && to != DT2) CloseDates(false, std::nullopt);
        }
    }
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
    const auto& key = *static_cast<QKeyEvent*>(e);
    if (watched == DT1 || watched == DT2) return DateKey(watched, key);
    if (watched != Name) return QObject::eventFilter(watched, e);
    if (key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier) {
        // The typing is dropped: the cell keeps its name.
        open_ = Open::None;
        view_.ReturnFromEditor(std::nullopt);
        Name->hide();
        Name->clear();
        return true;
    }
    const std::optional<SheetView::Step> step = SheetView::StepOf(key);
    if (!step) return false;  // the edit's own key
    open_ = Open::None;
    Write(Name->text());
    view_.ReturnFromEditor(step);
    Name->hide();
    Name->clear();
    return true;
}

int StaffSheetWidth(const TSheetBook& book, const QWidget& view, int least) {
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
    form->resize(qMax(least, sheetWidth + margins), form->height());
}

void ConnectStaffSheet(QWidget* form, SheetView& view, QMenu* menu, TSheetBook& book, const UnitClass& cls,
                       std::function<void(int row, int col)> dblClick) {
    QObject::connect(&view, &SheetView::DblClick, form, std::move(dblClick));
    QObject::connect(&view, &SheetView::RClick, form, [menu](int, int) { menu->popup(QCursor::pos()); });
    QObject::connect(&view, &SheetView::KeyPasted, form, [&book, &cls] {
        // The view has pasted already; the paste rule of an above-size unit follows it.
        ApplyAboveSizePaste(book, cls, book.LastPaste());
    });
}

}  // namespace qm
