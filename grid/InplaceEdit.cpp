/*
 * Implements a grid's in-place cell editor: a line edit on the grid's viewport that can switch to
 * a wrapping multi-line box, draw an edit or drop-down button, show up/down step buttons, and open
 * one of three pop-up windows (a pick list, a lookup data list or a calendar). HandleKey passes
 * keys through a fixed chain: open-list keys, the button shortcut, emptying, line keys,
 * completion, the character filter, grid navigation, and finally the base editor, whose change
 * TextChangedFrom checks and reports to the grid. DropDown fills, places and shows the active
 * pop-up and installs an application-wide event filter; CloseUp hides it, removes the filter and
 * writes the accepted choice into the column's field. The editor's flags listVisible_,
 * activeList_, tracking_, listTracking_, pressed_ and syncing_ are shared by the key, mouse and
 * pop-up code, so each path must reset the flags it sets.
 */
#include "grid/InplaceEdit.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace qm::grid {

namespace {
// Only printable text is typing. X11 gives keys control characters as their text (Delete
// "\x7f", Ctrl+letter its code): those keys belong to the editor's key handling.
bool IsTypedText(const QString& t) {
    // An empty text, as a bare modifier key gives, is not typing, and a single control character
    // anywhere makes the whole string non-typing.
    return !t.isEmpty() &&
           std::none_of(t.begin(), t.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}
}  // namespace

// Returns the index of the first entry that starts with text, ignoring case, so the list's order
// decides ties: for {"Apple", "apricot"} and "ap" the result is 0. An empty text matches the first
// entry; -1 means no entry matched.
int FindPickListItem(const QStringList& list, const QString& text) {
    for (int i = 0; i < list.size(); ++i)
        if (list[i].startsWith(text, Qt::CaseInsensitive)) return i;
    return -1;
}

// Always throws, so a call never returns to its caller.
void RaiseGridError(const QString& message) { throw EInvalidGridOperation(message); }

// The rectangle is large enough never to clip, so the height is that of all the text's lines;
// flags of 0 ask for no word wrapping.
int TextRectHeight(const QFont& font, const QString& text) {
    return QFontMetrics(font).boundingRect(QRect(0, 0, INT_MAX / 2, INT_MAX / 2), 0, text).height();
}

// The pop-up opens under the editor and flips above it when its bottom would pass the work area's
// bottom. It is narrowed to the work area's width and shifted left so its right edge stays inside.
// For example, an editor spanning y 700..719 with a 100-pixel-high list and a work area ending at
// 767 gives 720 + 100 > 768, so the list is placed at y 600.
QRect PlacePopup(const QRect& editor, QSize size, const QRect& work) {
    QPoint p(editor.left(), editor.bottom() + 1);
    if (p.y() + size.height() > work.bottom() + 1) p.setY(editor.top() - size.height());
    if (size.width() > work.width()) size.setWidth(work.width());
    if (p.x() + size.width() > work.right() + 1) p.setX(work.right() + 1 - size.width());
    return QRect(p, size);
}

// Leading and trailing spaces are ignored, and the formats are tried in order, with the first
// valid date winning. An empty text and a text no format reads both give today.
QDate CalendarDateOf(const QString& text, const QDate& today) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return today;
    for (const char* f : {"yyyy-MM-dd", "yyyy/M/d", "yyyy-M-d", "yyyy.M.d", "yyyyMMdd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return today;  // text that is no date opens on today rather than failing
}

// ---------------------------------------------------------------- TPopupListbox

TPopupListbox::TPopupListbox(TDBGridInplaceEdit* editor) : QListWidget(nullptr), editor_(editor) {
    // A frameless tool window that is shown without activation leaves the grid's window active, so
    // the editor keeps the keyboard while the list is open.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    setUniformItemSizes(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The clock is a member callable; by default it reads milliseconds from one timer, shared by
    // every list box and started on the first call.
    TickCount = [] {
        static QElapsedTimer t;
        if (!t.isValid()) t.start();
        return t.elapsed();
    };
}

// Characters typed within 2000 ms of each other build one search text, while a longer pause starts
// a new one; the text is capped at 32 characters. The first item that starts with it, ignoring
// case, becomes current, and if none does, the current row stays. For example, "b" then "r"
// quickly searches "br"; a pause and then "c" searches "c".
void TPopupListbox::TypeAhead(QChar c) {
    const qint64 now = TickCount();
    if (now - SearchTickCount > 2000) SearchText.clear();
    SearchTickCount = now;
    if (SearchText.size() < 32) SearchText += c;
    for (int i = 0; i < count(); ++i)
        if (item(i)->text().startsWith(SearchText, Qt::CaseInsensitive)) {
            setCurrentRow(i);
            break;
        }
}

// Backspace only clears the search text and never edits an item, while Escape also closes without
// accepting. A printable character without Ctrl feeds the type-ahead and Enter accepts. Everything
// else, such as arrows and paging keys, gets the list's own handling.
void TPopupListbox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Escape) {
        SearchText.clear();
        if (e->key() == Qt::Key_Escape) editor_->CloseUp(false);
        return;
    }
    const QString t = e->text();
    if (t.size() == 1 && IsTypedText(t) && !(e->modifiers() & Qt::ControlModifier)) {
        TypeAhead(t[0]);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        editor_->CloseUp(true);
        return;
    }
    QListWidget::keyPressEvent(e);
}

// Releasing outside the list's rectangle closes it as a cancel.
void TPopupListbox::mouseReleaseEvent(QMouseEvent* e) {
    QListWidget::mouseReleaseEvent(e);
    editor_->CloseUp(rect().contains(e->position().toPoint()));
}

// ---------------------------------------------------------------- TPopupDataList

TPopupDataList::TPopupDataList(TDBGridInplaceEdit* editor) : QTreeWidget(nullptr), editor_(editor) {
    // Unlike the pick list, this list never takes focus, so keys reach it only as copies sent by
    // MoveInOpenList.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);  // the editor keeps the keys
    setFrameShape(QFrame::Box);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setIndentation(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Keys runs parallel to the top-level rows by index. When no row is current or the row has no key,
// the result is a null value.
db::Value TPopupDataList::KeyValue() const {
    const int row = currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
    return row >= 0 && row < int(Keys.size()) ? Keys[size_t(row)] : db::Value();
}

// A key matches either by equality or by its string form, so two keys of different types that
// print alike still match; the first match wins. A null key or a key with no match leaves no row
// current.
void TPopupDataList::SetKeyValue(const db::Value& key) {
    for (size_t i = 0; !key.IsNull() && i < Keys.size(); ++i)
        if (Keys[i] == key || Keys[i].AsString() == key.AsString()) {
            setCurrentItem(topLevelItem(int(i)));
            return;
        }
    setCurrentItem(nullptr);
}

// Gives the text of the column that holds the lookup result field, as FillDataList chose it.
QString TPopupDataList::SelectedText() const { return currentItem() ? currentItem()->text(ListFieldIndex) : QString(); }

// A left press makes the editor show the row that is now current, but nothing is written to the
// field until CloseUp.
void TPopupDataList::mousePressEvent(QMouseEvent* e) {
    QTreeWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton) editor_->FollowDataList();
}

// While the left button is held, the row under the mouse becomes current and the editor follows
// it, which is how a drag handed over from the edit button selects.
void TPopupDataList::mouseMoveEvent(QMouseEvent* e) {
    QTreeWidget::mouseMoveEvent(e);
    if (e->buttons() & Qt::LeftButton) {
        if (QTreeWidgetItem* it = itemAt(e->position().toPoint())) setCurrentItem(it);
        editor_->FollowDataList();
    }
}

// Releasing inside accepts the current row and releasing outside cancels; either way the list
// closes.
void TPopupDataList::mouseReleaseEvent(QMouseEvent* e) {
    QTreeWidget::mouseReleaseEvent(e);
    editor_->CloseUp(rect().contains(e->position().toPoint()));
}

// ---------------------------------------------------------------- TInplaceWrapEdit

TInplaceWrapEdit::TInplaceWrapEdit(TDBGridInplaceEdit* editor) : QPlainTextEdit(editor), editor_(editor) {
    // The box is a child of the editor and is laid over its text area by BoundsChanged; it stays
    // hidden until SetWordWrap turns wrapping on.
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // wraps, never scrolls sideways
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(false);  // Tab reaches the key routing, which hands it to the grid
    // With no document margin, the box's text starts at the margins BoundsChanged gives the line
    // edit.
    document()->setDocumentMargin(0);
    hide();
}

namespace {
// The line of the wrapped layout the caret is on, and the number of lines of its block.
QTextLine CaretLine(const QPlainTextEdit* e, int* lineCount) {
    // When the block has no layout, the count is 0 and the returned line is invalid.
    const QTextCursor c = e->textCursor();
    const QTextBlock b = c.block();
    const QTextLayout* l = b.layout();
    *lineCount = l ? l->lineCount() : 0;
    return l ? l->lineForTextPosition(c.positionInBlock()) : QTextLine();
}
}  // namespace

// An invalid line counts as the first line, so a caret in the first block of a box that is not yet
// laid out still lets Up go to the grid.
bool TInplaceWrapEdit::CaretOnFirstLine() const {
    int n = 0;
    const QTextLine line = CaretLine(this, &n);
    return textCursor().block() == document()->firstBlock() && (!line.isValid() || line.lineNumber() == 0);
}

// The line is compared with the block's count less one; an invalid line counts as last.
bool TInplaceWrapEdit::CaretOnLastLine() const {
    int n = 0;
    const QTextLine line = CaretLine(this, &n);
    return textCursor().block() == document()->lastBlock() && (!line.isValid() || line.lineNumber() == n - 1);
}

// Keys take the editor's routing, so the multi-line box behaves like the line edit; its own key
// handling is reached only through BaseKey.
void TInplaceWrapEdit::keyPressEvent(QKeyEvent* e) { editor_->HandleKey(e); }

// Committed input-method text goes through the editor's filter and length limit, with this box
// named as the one to receive the text.
void TInplaceWrapEdit::inputMethodEvent(QInputMethodEvent* e) { editor_->HandleInputMethod(e, this); }

// Losing focus closes an open pop-up unless the focus went into it.
void TInplaceWrapEdit::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    editor_->ListFocusLost();
}

// ---------------------------------------------------------------- TDBGridInplaceEdit

TDBGridInplaceEdit::TDBGridInplaceEdit(TCustomDBGridX* grid) : QLineEdit(grid->viewport()), grid_(grid) {
    // The edit button and the step buttons are as wide as the style's scroll bars.
    buttonWidth_ = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    setFrame(false);
    setMouseTracking(true);  // the cursor changes over the edit button
    setMaxLength(INT_MAX);   // a line edit cuts at 32767 characters, and the cut text would be written back
    hide();
    // PlacePopup keeps pop-ups inside this area: the available geometry of the editor's screen,
    // else the primary screen's, else a fixed 1024 by 768.
    WorkArea = [this] {
        QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    };
    // The multi-line box shows whatever the editor's text becomes.
    QObject::connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Without the syncing_ guard, setting one box's text would fire the other's textChanged
        // and write the text back, so each direction marks itself while it copies. The equality
        // test also skips a copy that would move the caret for nothing.
        if (!wrap_ || !wordWrap_ || syncing_ || wrap_->toPlainText() == t) return;
        syncing_ = true;
        wrap_->setPlainText(t);
        wrap_->moveCursor(QTextCursor::End);
        syncing_ = false;
    });
}

TDBGridInplaceEdit::~TDBGridInplaceEdit() {
    // The pop-ups are windows of their own, not children: they go with the editor.
    delete pickList_;
    delete dataList_;
    // The calendar is a child of its frame, so it is deleted with the frame.
    delete calendarFrame_;
}

// The multi-line box is made on the first switch to wrapping and is kept afterwards; switching off
// only hides it and drops the focus proxy.
void TDBGridInplaceEdit::SetWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    if (v && !wrap_) {
        wrap_ = new TInplaceWrapEdit(this);
        QObject::connect(wrap_, &QPlainTextEdit::textChanged, this, [this] {
            if (syncing_) return;
            syncing_ = true;
            // The line edit's text stays the one every other method reads, so each change made in
            // the multi-line box is copied into it.
            setText(wrap_->toPlainText());
            syncing_ = false;
        });
    }
    if (wrap_) {
        if (v) {
            // The guard stops this copy from being written straight back through the box's
            // textChanged.
            syncing_ = true;
            wrap_->setPlainText(text());
            syncing_ = false;
        }
        wrap_->setVisible(v);
        // As focus proxy, the multi-line box receives the focus that the grid gives the editor.
        setFocusProxy(v ? wrap_ : nullptr);
        if (v && hasFocus()) wrap_->setFocus();
    }
    // Margins and the multi-line box's geometry depend on whether wrapping is on.
    BoundsChanged();
}

// These accessors read from whichever box is showing the text; while wrapping is on, the line
// edit's own caret and selection are not used.
int TDBGridInplaceEdit::CaretPos() const { return wordWrap_ ? wrap_->textCursor().position() : cursorPosition(); }

bool TDBGridInplaceEdit::HasSel() const { return wordWrap_ ? wrap_->textCursor().hasSelection() : hasSelectedText(); }

int TDBGridInplaceEdit::SelStart() const { return wordWrap_ ? wrap_->textCursor().selectionStart() : selectionStart(); }

void TDBGridInplaceEdit::SetSel(int start, int length) {
    if (!wordWrap_) {
        setSelection(start, length);
        return;
    }
    // The anchor is placed at start and the position at start plus length, so the selection covers
    // length characters.
    QTextCursor c = wrap_->textCursor();
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    wrap_->setTextCursor(c);
}

void TDBGridInplaceEdit::SelectAllText() {
    if (wordWrap_)
        wrap_->selectAll();
    else
        selectAll();
}

// Gives a key the default handling of the box that shows the text; it is used after the key has
// passed, or bypassed, HandleKey's routing.
void TDBGridInplaceEdit::BaseKey(QKeyEvent* e) {
    if (wordWrap_)
        wrap_->BaseKeyPress(e);
    else
        QLineEdit::keyPressEvent(e);
}

// When the grid's selected index is outside its columns, the result is nullptr, and the callers
// then do nothing.
TColumnX* TDBGridInplaceEdit::Column() const {
    const int i = grid_->SelectedIndex();
    return i >= 0 && i < grid_->Columns().Count() ? grid_->Columns()[i] : nullptr;
}

// Each style's widgets are made once, on first use, and kept; activeList_ points to the pop-up the
// style uses, or is nullptr when the style has none. The steps after the switch run on every call,
// even when the style is unchanged, so read-only state, the button geometry and the mouse cursor
// follow the current column.
void TDBGridInplaceEdit::SetEditStyle(int v) {
    if (v != editStyle_) {
        editStyle_ = v;
        switch (v) {
        case esPickList:
            if (!pickList_) {
                pickList_ = new TPopupListbox(this);
                pickList_->hide();
            }
            activeList_ = pickList_;
            break;
        case esDataList:
            if (!dataList_) {
                dataList_ = new TPopupDataList(this);
                dataList_->hide();
            }
            activeList_ = dataList_;
            break;
        case esDateCalendar:
            if (!calendar_) {
                // The frame is the pop-up window, and the calendar fills it inside a one-pixel
                // margin, which serves as its border.
                calendarFrame_ = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
                calendarFrame_->setAttribute(Qt::WA_ShowWithoutActivating);
                auto* l = new QVBoxLayout(calendarFrame_);
                l->setContentsMargins(1, 1, 1, 1);
                calendar_ = new QCalendarWidget(calendarFrame_);
                l->addWidget(calendar_);
                // Clicking a day accepts it at once, writing the date through CloseUp.
                QObject::connect(calendar_, &QCalendarWidget::clicked, calendarFrame_, [this] { CloseUp(true); });
            }
            activeList_ = calendarFrame_;
            break;
        case esUpDown:
            if (!up_) {
                // The step buttons are children of the editor and sit in the area BoundsChanged
                // reserves at its right.
                up_ = new QToolButton(this);
                down_ = new QToolButton(this);
                up_->setArrowType(Qt::UpArrow);
                down_->setArrowType(Qt::DownArrow);
                for (QToolButton* b : {up_, down_}) {
                    b->setAutoRepeat(true);  // held down, a button keeps stepping
                    b->setFocusPolicy(Qt::NoFocus);
                    b->setCursor(Qt::ArrowCursor);  // not the editor's I-beam
                }
                QObject::connect(up_, &QToolButton::clicked, this, [this] { UpDownClick(true); });
                QObject::connect(down_, &QToolButton::clicked, this, [this] { UpDownClick(false); });
            }
            activeList_ = nullptr;  // the steps need no pop-up
            break;
        default: activeList_ = nullptr; break;
        }
    }
    if (up_) {
        up_->setVisible(editStyle_ == esUpDown);
        down_->setVisible(editStyle_ == esUpDown);
    }
    TColumnX* c = Column();
    // A read-only column makes the line edit read-only.
    setReadOnly(c && c->ReadOnly());
    BoundsChanged();
    // The cursor is checked against the mouse's current position so that it matches the new button
    // layout without waiting for the mouse to move.
    UpdateCursor(mapFromGlobal(QCursor::pos()));
    update();
}

// Only styles whose button paintEvent draws get the arrow cursor over it; the step buttons set
// their own cursor.
void TDBGridInplaceEdit::UpdateCursor(const QPoint& p) {
    const bool onButton = editStyle_ != esSimple && editStyle_ != esUpDown && ButtonRect().contains(p);
    setCursor(onButton ? Qt::ArrowCursor : Qt::IBeamCursor);
}

// The style is set first, so its pop-ups exist, and the text is set last. By then SetWordWrap has
// shown or hidden the multi-line box, and setText's textChanged copies the new text into it.
// GetCellParams adjusts the column's font and colour as they would be for the focused cell.
void TDBGridInplaceEdit::UpdateContents() {
    TColumnX* c = Column();
    SetEditStyle(c ? grid_->GetColumnEditStyle(c) : esSimple);
    if (!c) return;
    TFont f = c->Font();
    QColor bg = c->Color();
    grid_->GetCellParams(c, f, bg, TGridDrawState{gdFocused});
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, bg);
    // The font's own colour is used when it has one, else the grid's text colour.
    pal.setColor(QPalette::Text, f.ColorOr(grid_->palette().color(QPalette::Text)));
    setPalette(pal);
    SetWordWrap(c->WordWrap() && grid_->MultiLineRows());
    if (wrap_) {
        wrap_->setFont(f);
        wrap_->setPalette(pal);
    }
    setText(grid_->EditTextOf(c));
}

// Every style but the simple one reserves the button width at the right, including the up/down
// style, whose buttons take that space. For example, a width of 100, a button width of 16 and a
// grid that is not flat give the multi-line box x 2, y 2 and a width of 80. An odd height gives
// the lower step button the extra pixel: 21 splits into 10 and 11.
void TDBGridInplaceEdit::BoundsChanged() {
    const int right = editStyle_ != esSimple ? buttonWidth_ : 0;
    const int top = grid_->Flat() ? 1 : 2;
    setTextMargins(2, top, 2 + right, 0);
    if (wrap_)  // the formatting rectangle of the multi-line box
        wrap_->setGeometry(2, top, std::max(0, width() - 4 - right),
                           std::max(0, height() - top - (grid_->Flat() ? 1 : 0)));
    if (up_ && editStyle_ == esUpDown) {
        up_->setGeometry(width() - buttonWidth_, 0, buttonWidth_, height() / 2);
        down_->setGeometry(width() - buttonWidth_, height() / 2, buttonWidth_, height() - height() / 2);
    }
}

void TDBGridInplaceEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    BoundsChanged();
}

// Does nothing when a pop-up is already open, when the style has none or when no column is
// selected.
void TDBGridInplaceEdit::DropDown() {
    if (listVisible_ || !activeList_) return;
    TColumnX* c = Column();
    if (!c) return;
    QSize size;
    if (activeList_ == pickList_) {
        pickList_->setFont(font());
        pickList_->setPalette(palette());
        pickList_->clear();
        // When the column has a key list, only as many items are shown as both lists have, so each
        // shown item has a key.
        const int n = c->KeyList().isEmpty() ? int(c->PickList().size())
                                             : int(std::min(c->KeyList().size(), c->PickList().size()));
        const int itemHeight = PickItemHeight(pickList_->fontMetrics().height());
        for (int i = 0; i < n; ++i) {
            auto* it = new QListWidgetItem(c->PickList()[i]);
            it->setSizeHint(QSize(0, itemHeight));
            pickList_->addItem(it);
        }
        int sel = -1;
        // The current text is looked for in the pick list only when the field holds a value, so a
        // null field opens with no row selected.
        if (c->Field() && !c->Field()->IsNull()) sel = int(c->PickList().indexOf(text()));
        pickList_->setCurrentRow(sel);
        int w = width();
        // The list is at least as wide as the editor and as wide as its widest item plus 8; for
        // example, an 80-pixel editor with items measuring 50 and 95 gives 103.
        for (int i = 0; i < n; ++i) w = std::max(w, pickList_->fontMetrics().horizontalAdvance(c->PickList()[i]) + 8);
        size = QSize(w, PickListHeight(n, c->DropDownRows, itemHeight));
        pickList_->SearchText.clear();
    } else if (activeList_ == dataList_) {
        dataList_->setFont(font());
        dataList_->setPalette(palette());
        size = FillDataList(c);
        dataList_->SetKeyValue(grid_->EditKeyValue());
    } else if (activeList_ == calendarFrame_) {
        calendar_->setFont(font());
        calendar_->setPalette(palette());
        calendar_->setSelectedDate(CalendarDateOf(text(), QDate::currentDate()));
        size = calendarFrame_->minimumSizeHint().expandedTo(calendarFrame_->sizeHint());
    }
    // The editor's rectangle is taken in global coordinates because the pop-ups are top-level
    // windows.
    const QRect editor(mapToGlobal(QPoint(0, 0)), this->size());
    const QRect r = PlacePopup(editor, size, WorkArea());
    activeList_->setGeometry(r);
    // The placed size is fixed so the pop-up's own size hints cannot change it once shown.
    activeList_->setFixedSize(r.size());
    activeList_->show();
    listVisible_ = true;
    qApp->installEventFilter(this);  // a press anywhere else cancels the list
    update();
}

// Display field names come from the column's semicolon-separated list, trimmed and without empty
// entries; with no names, the lookup result field alone is shown. ListFieldIndex is the position
// of the result field among the names, the last match winning and 0 when it is absent: "Name;
// Code" with the result field "code" gives 1.
QSize TDBGridInplaceEdit::FillDataList(TColumnX* c) {
    TField* f = c->Field();
    TDataSet* l = f ? f->LookupDataSet : nullptr;
    dataList_->clear();
    dataList_->Keys.clear();
    QStringList names;
    for (const QString& n : c->LookupDisplayFields().split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty()) names << n.trimmed();
    if (names.isEmpty() && f) names << f->LookupResultField;
    dataList_->ListFieldIndex = 0;
    for (int i = 0; f && i < names.size(); ++i)
        if (names[i].compare(f->LookupResultField, Qt::CaseInsensitive) == 0) dataList_->ListFieldIndex = i;
    dataList_->setColumnCount(std::max(1, int(names.size())));
    // Each display field is as wide as its display width in digits, plus 4.
    const int zero = QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    int measured = 0;
    std::vector<TField*> shown;
    for (int i = 0; l && l->Active() && i < names.size(); ++i) {
        TField* d = l->FieldByName(names[i]);
        shown.push_back(d);
        // For example, a display width of 10 with a 7-pixel zero gives a 74-pixel column.
        const int w = d->DisplayWidth() * zero + 4;
        dataList_->setColumnWidth(i, w);
        measured += w;
    }
    if (l && l->Active() && !l->IsEmpty()) {
        // The walk leaves the lookup data set on the record it was on.
        TField* key = l->FieldByName(f->LookupKeyFields);
        // The bookmark is taken before the walk and returned to after it; Keys gains one key per
        // row, in the same order as the rows.
        const TBookmark at = l->Bookmark();
        TControlsDisabled still(*l);
        for (l->First(); !l->Eof(); l->Next()) {
            auto* it = new QTreeWidgetItem;
            for (size_t i = 0; i < shown.size(); ++i) it->setText(int(i), shown[i]->DisplayText());
            dataList_->addTopLevelItem(it);
            dataList_->Keys.push_back(key->AsValue());
        }
        l->GotoBookmark(at);
    }
    int w = width();
    // A drop-down width of -1 fits the measured columns, but no narrower than the editor; a
    // positive width is used as it stands; any other value gives the editor's width. Each case
    // adds 2 for the frame.
    if (c->DropDownWidth == -1)
        w = std::max(measured + 2, width());
    else if (c->DropDownWidth > 0)
        w = c->DropDownWidth + 2;
    // Rows take their height from the first item, or from the font height plus 2 when the list is
    // empty.
    const int rowHeight =
        dataList_->topLevelItemCount() > 0 ? dataList_->sizeHintForRow(0) : QFontMetrics(font()).height() + 2;
    return QSize(w, c->DropDownRows * rowHeight + 2);
}

// The editor shows the highlighted row's text while moving; the field and its key change only when
// CloseUp accepts.
void TDBGridInplaceEdit::FollowDataList() {
    if (dataList_ && dataList_->currentItem()) setText(dataList_->SelectedText());
}

// The choice is read before the pop-up hides, so it reflects the row that was current when the
// pop-up closed. Cancelling sets the editor back to the field's text; accepting writes the choice
// into the field and the grid's edit state. A cancel returns before SelectAllText.
void TDBGridInplaceEdit::CloseUp(bool accept) {
    if (!listVisible_) return;
    tracking_ = listTracking_ = false;
    TColumnX* c = Column();
    QString value;
    bool hasValue = false;
    if (activeList_ == dataList_) {
        value = dataList_->SelectedText();
        hasValue = dataList_->currentItem() != nullptr;
    }
    const db::Value listKey = activeList_ == dataList_ ? dataList_->KeyValue() : db::Value();
    if (activeList_ == pickList_ && pickList_->currentRow() >= 0) {
        const int i = pickList_->currentRow();
        hasValue = true;
        // With a key list that covers the row, the stored value is the key at the same index;
        // otherwise it is the item's own text.
        value =
            (c && !c->KeyList().isEmpty() && i < c->KeyList().size()) ? c->KeyList()[i] : pickList_->item(i)->text();
    }
    activeList_->hide();
    qApp->removeEventFilter(this);
    listVisible_ = false;
    update();
    if (!c) return;
    if (!accept) {
        setText(grid_->EditTextOf(c));  // back to what the field holds
        return;
    }
    if (activeList_ == dataList_) {
        TField* key = c->ModifiedField();
        // The key goes into the column's modified field, and the display text into the lookup
        // field. The grid is also given both, so its edit state matches what the editor shows.
        if (hasValue && key && key->CanModify() && c->CanModify(true)) {
            key->SetValue(listKey);
            c->Field()->SetText(value);
            setText(value);
            grid_->SetEditKeyValue(listKey);
            grid_->SetEditText(value);
        }
    } else if (activeList_ == calendarFrame_) {
        if (c->CanModify(true) && c->Field()) {
            // The date is written as text in the year-month-day form, which is also the first form
            // CalendarDateOf reads back.
            const QString d = calendar_->selectedDate().toString(QStringLiteral("yyyy-MM-dd"));
            c->Field()->SetText(d);
            setText(d);
        }
    } else if (activeList_ == pickList_ && hasValue && grid_->CanEditModifyAny()) {
        if (!c->KeyList().isEmpty()) {
            // The person sees the item's text, while the field stores the matching key.
            setText(pickList_->currentItem()->text());
            c->Field()->SetText(value);
        } else {
            setText(value);
            c->Field()->SetText(value);
        }
    }
    // Selecting all lets the next typed character replace the chosen value.
    SelectAllText();
}

// Returns true when the key was used. While a pop-up is open, Enter accepts and Escape cancels,
// unless Alt is held. Alt+Up or Alt+Down opens a closed pop-up or closes an open one, accepting.
bool TDBGridInplaceEdit::DoDropDownKeys(int key, Qt::KeyboardModifiers shift) {
    const bool alt = shift & Qt::AltModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && listVisible_ && !alt) {
        CloseUp(key != Qt::Key_Escape);
        return true;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && alt) {
        if (listVisible_)
            CloseUp(true);
        else
            DropDown();
        return true;
    }
    return false;
}

bool TDBGridInplaceEdit::Complete(QChar ch) {
    TColumnX* c = Column();
    // Characters with a code of 31 or below are never completed.
    if (!c || ch.unicode() <= 31) return false;
    if (!(c->ColumnKind() == 3 || editStyle_ == esPickList)) return false;
    // The typed text so far ends where the selected completion begins.
    const QString s = text().left(HasSel() ? SelStart() : CaretPos()) + ch;
    const int i = FindPickListItem(c->PickList(), s);
    if (i < 0 || !grid_->CanEditModifyAny()) return false;
    const QString item = c->PickList()[i];
    setText(item);
    SetSel(int(s.size()), int(item.size() - s.size()));
    // The record is put in edit state and marked modified before the grid gets the new text.
    grid_->DataLink()->Edit();
    grid_->DataLink()->SetModified();
    grid_->SetEditText(item);
    if (listVisible_ && pickList_) pickList_->setCurrentRow(i);
    return true;
}

// Completes against the lookup data set instead of the pick list: Locate moves that data set to
// the record it finds, and the display text and key are both taken from that record. Unlike
// FillDataList, no bookmark is restored, so the lookup data set stays on the found record.
bool TDBGridInplaceEdit::CompleteLookup(QChar ch) {
    TColumnX* c = Column();
    if (!c || editStyle_ != esDataList || ch.unicode() < 32 || !grid_->CanModifyRecord()) return false;
    TField* f = c->Field();
    TDataSet* l = f ? f->LookupDataSet : nullptr;
    if (!l || !l->Active()) return false;
    const QString s = text().left(HasSel() ? SelStart() : CaretPos()) + ch;
    if (!l->Locate(f->LookupResultField, s, true, true)) return false;
    grid_->DataLink()->Edit();
    grid_->DataLink()->SetModified();
    const QString item = l->FieldByName(f->LookupResultField)->Text();
    const db::Value key = l->FieldByName(f->LookupKeyFields)->AsValue();
    setText(item);
    SetSel(int(s.size()), int(item.size() - s.size()));
    grid_->SetEditKeyValue(key);
    grid_->SetEditText(item);
    if (listVisible_ && activeList_ == dataList_) dataList_->SetKeyValue(key);
    return true;
}

// The steps run in order and the first that takes the key ends it. Open-list keys come first, so
// arrows move in an open list rather than the grid. Completion precedes the character filter. Grid
// navigation keys are tested only after the multi-line box has had its chance at Up and Down. Only
// keys that pass every step reach the base editor.
void TDBGridInplaceEdit::HandleKey(QKeyEvent* e) {
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    if ((editStyle_ == esPickList || editStyle_ == esDataList || editStyle_ == esDateCalendar) && ListKey(e)) return;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (mods & Qt::ControlModifier) &&
        (editStyle_ == esEllipsis || editStyle_ == esDropDown)) {
        grid_->EditButtonClick();  // no line break goes into the text
        return;
    }
    if (EmptyFromTheEnd(key, mods)) return;
    TColumnX* c = Column();
    if (key == Qt::Key_Backspace && c && (c->ColumnKind() == 2 || c->ColumnKind() == 3)) {
        // For columns of kind 2 or 3, Backspace becomes a plain Left: the caret moves back and
        // nothing is deleted.
        QKeyEvent left(e->type(), Qt::Key_Left, Qt::NoModifier);
        BaseKey(&left);
        return;
    }
    if (LineKey(e)) return;
    const QString t = e->text();
    if (t.size() == 1 && IsTypedText(t) && (CompleteLookup(t[0]) || Complete(t[0]))) return;
    // A character the field cannot take (a letter in a number) is not typed.
    if (IsTypedText(t) && !(mods & Qt::ControlModifier) && Acceptable(t) != t) {
        QApplication::beep();
        return;
    }
    if (GridKey(key, mods)) return;
    const QString before = text();
    const int caret = CaretPos();
    BaseKey(e);
    TextChangedFrom(before, caret);
}

// Returns true when the key was used. While a pop-up is open, paging, Up, Down and Ctrl+Home/End
// go to it, and so do Left and Right, but only for the calendar. Typing a printable character can
// open the pop-up first when the column asks for it; the key still goes on to be typed.
bool TDBGridInplaceEdit::ListKey(QKeyEvent* e) {
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (DoDropDownKeys(key, mods)) return true;
    const bool calendarOpen = listVisible_ && activeList_ == calendarFrame_;
    if (listVisible_ && (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Up || key == Qt::Key_Down ||
                         ((key == Qt::Key_Home || key == Qt::Key_End) && (mods & Qt::ControlModifier)) ||
                         (calendarOpen && (key == Qt::Key_Left || key == Qt::Key_Right)))) {
        MoveInOpenList(e, calendarOpen);
        return true;
    }
    const QString t = e->text();
    TColumnX* c = Column();
    if (t.size() == 1 && IsTypedText(t) && !listVisible_ && c && c->AutoDropDown) DropDown();
    return false;
}

void TDBGridInplaceEdit::MoveInOpenList(QKeyEvent* e, bool calendarOpen) {
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (activeList_ == pickList_) {
        // Ctrl is removed from the copy, so Ctrl+Home reaches the list as Home and moves to its
        // first item.
        QKeyEvent copy(e->type(), key, mods & ~Qt::ControlModifier);
        QApplication::sendEvent(pickList_, &copy);
        if (pickList_->currentItem() && pickList_->currentItem()->text() != text())
            setText(pickList_->currentItem()->text());
    } else if (activeList_ == dataList_) {
        QKeyEvent copy(e->type(), key, mods & ~Qt::ControlModifier);
        QApplication::sendEvent(dataList_, &copy);
        FollowDataList();
    } else if (calendarOpen) {
        // The calendar's day table moves the date: a day, a week, a month.
        QWidget* days = calendar_->focusProxy() ? calendar_->focusProxy() : calendar_;
        QKeyEvent copy(e->type(), key, mods);
        QApplication::sendEvent(days, &copy);
    }
}

// Empties the value only with a plain Delete, no selection and the caret after the last character,
// in a data-list column or a pick-list column of kind 3 that may change. For a data list the key
// field and the lookup field are cleared too; for a pick list only the editor's text and the
// grid's edit text are emptied.
bool TDBGridInplaceEdit::EmptyFromTheEnd(int key, Qt::KeyboardModifiers mods) {
    TColumnX* c = Column();
    const bool emptying = key == Qt::Key_Delete && mods == Qt::NoModifier && !HasSel() && CaretPos() == text().size() &&
                          c && ((editStyle_ == esPickList && c->ColumnKind() == 3) || editStyle_ == esDataList) &&
                          c->CanModify(true);
    if (!emptying) return false;
    if (editStyle_ == esDataList) {
        // Delete at the end empties the lookup: its key goes.
        if (TField* k = c->ModifiedField(); k && k->CanModify()) k->Clear();
        grid_->SetEditKeyValue(db::Value());
        c->Field()->Clear();
    }
    clear();
    grid_->SetEditText(QString());
    return true;
}

bool TDBGridInplaceEdit::LineKey(QKeyEvent* e) {
    // A multi-line box keeps Up and Down for its lines; a grid that always shows the editor
    // takes them on the first or last line, or with the caret at the end of the text.
    const int key = e->key();
    // Alt+Up and Alt+Down are left to the later steps, as are all keys while wrapping is off.
    if (!wordWrap_ || (key != Qt::Key_Up && key != Qt::Key_Down) || (e->modifiers() & Qt::AltModifier)) return false;
    const bool toGrid = grid_->Options().Has(dgAlwaysShowEditor) &&
                        ((key == Qt::Key_Up && wrap_->CaretOnFirstLine()) ||
                         (key == Qt::Key_Down && wrap_->CaretOnLastLine()) || CaretPos() == text().size());
    // A key that goes to the grid is left unused here, so GridKey can take it later.
    if (toGrid) return false;
    BaseKey(e);
    return true;
}

// Returns true when the grid took the key; the editor then does nothing more with it.
bool TDBGridInplaceEdit::GridKey(int key, Qt::KeyboardModifiers mods) {
    // Keys that move between cells belong to the grid.
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: grid_->EditorKey(key, mods); return true;
    case Qt::Key_Insert:
        // Insert adds a record; with a modifier (Shift+Insert pastes, Ctrl+Insert copies)
        // it stays the editor's, for its text.
        if (mods == Qt::NoModifier) {
            grid_->EditorKey(key, mods);
            return true;
        }
        return false;
    default: return false;
    }
}

// Keeps, in order, only the characters the grid accepts, so an input that is fully accepted comes
// back unchanged and an empty input stays empty.
QString TDBGridInplaceEdit::Acceptable(const QString& input) const {
    QString kept;
    for (QChar ch : input)
        if (grid_->CanEditAcceptKey(ch)) kept += ch;
    return kept;
}

void TDBGridInplaceEdit::TextChangedFrom(const QString& before, int caret) {
    if (text() != before) {
        // A change needs the record in edit state; a cell that may not change keeps its text.
        // Nor does a string field take more than its size (a longer stored text is not cut,
        // but it does not grow).
        const int limit = grid_->GetEditLimit();
        // The limit is only tested when the text grew. For example, with a limit of 10 and a
        // stored text of 12 characters, typing a 13th is refused, while deleting down to 11 is
        // kept.
        const bool tooLong = limit > 0 && text().size() > limit && text().size() > before.size();
        if (tooLong || !grid_->CanEditModifyAny()) {
            if (tooLong) QApplication::beep();
            setText(before);
            // The caret goes back to where it was before the key, but no further than the end of
            // the restored text.
            SetSel(std::min(caret, int(before.size())), 0);
            return;
        }
        grid_->DataLink()->SetModified();
    }
    // The grid gets the text after every key that reaches the base editor, even when the text did
    // not change.
    grid_->SetEditText(text());
}

void TDBGridInplaceEdit::HandleInputMethod(QInputMethodEvent* e, QWidget* box) {
    // Text an input method commits passes the same gates as typed keys: characters the field
    // cannot take are left out, and no more than the field's size is taken.
    QString commit = Acceptable(e->commitString());
    const int limit = grid_->GetEditLimit();
    if (limit > 0) {
        // The room left is the limit minus the characters that remain once the selection is
        // replaced. For example, a limit of 10 with 8 characters, 3 of them selected, leaves 5, so
        // "abcdef" is cut to "abcde" with a beep.
        const int selected =
            HasSel() ? int((wordWrap_ ? wrap_->textCursor().selectedText() : selectedText()).size()) : 0;
        commit = commit.left(std::max(0, limit - (int(text().size()) - selected)));
    }
    if (commit != e->commitString()) QApplication::beep();
    const QString before = text();
    const int caret = CaretPos();
    // The preedit text and its attributes pass unchanged; only the committed text is replaced.
    QInputMethodEvent copy(e->preeditString(), e->attributes());
    copy.setCommitString(commit, e->replacementStart(), e->replacementLength());
    if (box == wrap_)
        wrap_->BaseInputMethod(&copy);
    else
        QLineEdit::inputMethodEvent(&copy);
    // Composition that commits nothing does not count as a change.
    if (!commit.isEmpty()) TextChangedFrom(before, caret);
}

// A pressed button is drawn sunken and its glyph moves one pixel right and down. Every style but
// the ellipsis gets a down arrow, inset 3 pixels on each side.
void PaintEditButton(QPainter& p, const QWidget* w, const QRect& r, int editStyle, bool active, bool pressed) {
    QStyleOptionButton o;
    o.rect = r;
    o.palette = w->palette();
    o.state =
        (active ? QStyle::State_Enabled : QStyle::State_None) | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
    w->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, &p, w);
    if (editStyle == esEllipsis) {
        // Three dots: an eighth of the button, 1 to 2 pixels, the middle one centred.
        const int d = std::clamp(std::min(r.width(), r.height()) / 8, 1, 2);
        const int x = r.left() + r.width() / 2 - 1 + (pressed ? 1 : 0);
        const int y = r.top() + r.height() / 2 - 1 + (pressed ? 1 : 0);
        for (int k : {-2, 0, 2}) p.fillRect(x + k * d, y, d, d, Qt::black);
    } else {
        QStyleOption a;
        a.rect = r.adjusted(3, 3, -3, -3);
        a.palette = w->palette();
        a.state = active ? QStyle::State_Enabled : QStyle::State_None;
        w->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &a, &p, w);
    }
}

void PaintUpDownButton(QPainter& p, const QWidget* w, const QRect& r, bool active) {
    // The halves split as BoundsChanged splits the step buttons: the upper half gets the smaller
    // half of an odd height.
    const QRect up(r.left(), r.top(), r.width(), r.height() / 2);
    const QRect down(r.left(), up.bottom() + 1, r.width(), r.height() - up.height());
    for (const QRect& half : {up, down}) {
        QStyleOptionButton o;
        o.rect = half;
        o.palette = w->palette();
        o.state = (active ? QStyle::State_Enabled : QStyle::State_None) | QStyle::State_Raised;
        w->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, &p, w);
        QStyleOption a;
        a.rect = half.adjusted(3, 1, -3, -1);
        a.palette = w->palette();
        a.state = o.state;
        w->style()->drawPrimitive(half == up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &a, &p, w);
    }
}

// The button is painted over the line edit only for styles that draw one; the up/down style uses
// its own tool buttons instead.
void TDBGridInplaceEdit::paintEvent(QPaintEvent* e) {
    QLineEdit::paintEvent(e);
    if (editStyle_ == esSimple || editStyle_ == esUpDown) return;
    QPainter p(this);
    PaintEditButton(p, this, ButtonRect(), editStyle_, true, pressed_);
}

// A left press on the drawn button while a pop-up is open closes it as a cancel. Otherwise the
// press shows the button pressed, starts tracking and opens the pop-up if the style has one. The
// ellipsis and drop-down styles act only on release, through EditButtonClick.
void TDBGridInplaceEdit::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && editStyle_ != esSimple && editStyle_ != esUpDown &&
        ButtonRect().contains(e->position().toPoint())) {
        if (listVisible_) {
            CloseUp(false);
        } else {
            tracking_ = true;
            TrackButton(e->position().toPoint());
            if (activeList_) DropDown();
        }
        return;
    }
    QLineEdit::mousePressEvent(e);
}

// Only the button's area is repainted, and only when its pressed state changes.
void TDBGridInplaceEdit::TrackButton(const QPoint& p) {
    const bool now = ButtonRect().contains(p);
    if (now == pressed_) return;
    pressed_ = now;
    update(ButtonRect());
}

namespace {
// Sends a mouse event at the editor's point p to the list's viewport, in its coordinates.
void SendToList(const QWidget* editor, QWidget* list, QEvent::Type type, const QPoint& p, Qt::MouseButton button,
                Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    // The point goes through global coordinates because the list is a separate top-level window.
    const QPoint at = list->mapFromGlobal(editor->mapToGlobal(p));
    QMouseEvent e(type, QPointF(at), QPointF(list->mapToGlobal(at)), button, buttons, mods);
    QApplication::sendEvent(list, &e);
}
}  // namespace

// Only the two lists take a drag handed over from the button; the calendar gets nullptr and so
// never does.
QWidget* TDBGridInplaceEdit::ListViewport() const {
    if (!listVisible_) return nullptr;
    if (activeList_ == pickList_) return pickList_->viewport();
    if (activeList_ == dataList_) return dataList_->viewport();
    return nullptr;
}

// A press that began on the button and is dragged into the open list is handed over. The list gets
// a synthetic press, the button is shown released, and from then on moves reach the list as a
// left-button drag. The release then closes the list through its own handler, accepting the row
// under the mouse.
void TDBGridInplaceEdit::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (e->buttons() == Qt::NoButton) UpdateCursor(p);
    QWidget* list = ListViewport();
    if (listTracking_ && list) {
        // The press that opened the list goes on inside it: its item follows the mouse.
        SendToList(this, list, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, e->modifiers());
        return;
    }
    if (tracking_) {
        TrackButton(p);
        if (list && list->rect().contains(list->mapFromGlobal(mapToGlobal(p)))) {
            tracking_ = false;
            TrackButton(QPoint(-1, -1));
            listTracking_ = true;
            SendToList(this, list, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, e->modifiers());
        }
        return;
    }
    QLineEdit::mouseMoveEvent(e);
}

void TDBGridInplaceEdit::mouseReleaseEvent(QMouseEvent* e) {
    if (listTracking_) {
        listTracking_ = false;
        // Released over the list: its choice is taken (the list closes itself).
        if (QWidget* list = ListViewport())
            SendToList(this, list, QEvent::MouseButtonRelease, e->position().toPoint(), e->button(), Qt::NoButton,
                       e->modifiers());
        return;
    }
    tracking_ = false;
    const bool was = pressed_;
    pressed_ = false;
    update();
    // The click counts only when the button was shown pressed and the release is still on it, so
    // dragging off the button cancels the click.
    if (e->button() == Qt::LeftButton && was && (editStyle_ == esEllipsis || editStyle_ == esDropDown) &&
        ButtonRect().contains(e->position().toPoint())) {
        grid_->EditButtonClick();
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
}

void TDBGridInplaceEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double-click on the drawn button area is ignored for every style but the simple one, and
    // the text is not selected.
    if (editStyle_ != esSimple && ButtonRect().contains(e->position().toPoint())) return;  // ignored on the button
    QLineEdit::mouseDoubleClickEvent(e);
    TColumnX* c = Column();
    // For columns that step their value on a double-click, the step is +1, or -1 with Shift held.
    if (c && c->DblClickNextVal) c->SetNextFieldValue((e->modifiers() & Qt::ShiftModifier) ? -1 : 1);
}

void TDBGridInplaceEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    ListFocusLost();
}

// The filter sees every object in the application while a pop-up is open. A press or double-click
// on a widget that is not the editor, one of its children or the open pop-up closes the pop-up as
// a cancel. The event still goes on to its target.
bool TDBGridInplaceEdit::eventFilter(QObject* watched, QEvent* e) {
    if (listVisible_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) &&
        watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const bool ours =
            w == this || isAncestorOf(w) || (activeList_ && (w == activeList_ || activeList_->isAncestorOf(w)));
        if (!ours) CloseUp(false);
    }
    return QLineEdit::eventFilter(watched, e);
}

void TDBGridInplaceEdit::ListFocusLost() {
    // The pop-up closes as a cancel unless the focus moved into it.
    if (listVisible_ && !(activeList_ && activeList_->isAncestorOf(QApplication::focusWidget()))) CloseUp(false);
}

void TDBGridInplaceEdit::UpDownClick(bool up) {
    TColumnX* c = Column();
    if (!c || !c->CanModify(true)) return;
    // Text typed but not yet stored is written to the field first, so the step starts from what
    // the person sees.
    if (grid_->EditTextOf(c) != text() && c->Field()) c->Field()->SetText(text());
    double step = up ? c->Increment : -c->Increment;
    // For example, an increment of 1 makes the up button add 1 in a column of kind 0 and subtract
    // 1 in a column of any other kind.
    if (c->ColumnKind() != 0) step = -step;
    c->SetNextFieldValue(step);
    // The editor then shows the field's new value as the grid formats it.
    setText(grid_->EditTextOf(c));
}

}  // namespace qm::grid
