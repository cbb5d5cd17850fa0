/*
 * Runs the one monthly staff-list window: it shows a month's staff rows in a sheet, imports them
 * from the start-of-period list or the previous month, saves them, and opens the batch-delete,
 * error-list and single-person forms. ShowList is the way in. It reuses the window held by
 * TheInstance or makes a new one, and calls FormShow and then FormActivate to load the month. A
 * set of buttons that includes save is enabled only in edit mode, and BitBtn2Click switches that
 * mode, so B3's enabled state stands for the mode. After each form it opens has closed, the window
 * compares the database write stamp with the one taken before, and reloads through
 * ReloadAfterStoredChange only when something was written. While a modal window runs,
 * AttachToActiveModal reparents the list onto that window and eventFilter moves it back to the
 * main window when the modal window goes.
 */
#include "entry/staff/MonputForm.h"

#include "core/app/FormInterfaces.h"
#include "core/base/Progress.h"
#include "core/base/UiService.h"
#include "core/db/Db.h"
#include "core/db/Errors.h"
#include "core/sheet/SheetTemplate.h"
#include "core/staff/CodeLists.h"
#include "core/staff/MonputStore.h"
#include "core/staff/StaffRowRules.h"
#include "core/staff/StaffValues.h"
#include "core/staff/WrongStore.h"
#include "entry/EntrySheet.h"
#include "entry/staff/DelPersnoForm.h"
#include "entry/staff/StaffCellEditors.h"
#include "entry/staff/WrongForm.h"
#include "platform/FormPlacement.h"
#include "sheet/SheetView.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace qm {

namespace {

// Function-local static guarded pointer: it turns null by itself once the window is deleted, for
// example when the close box closes it under WA_DeleteOnClose. Hiding it through BitBtn1 keeps the
// pointer.
QPointer<TFrm_monput>& TheInstance() {
    static QPointer<TFrm_monput> p;
    return p;
}

// Sheet and window widths by unit class, as the layout gives them.
struct Widths {
    int label1Left, sheet, window;
};
// Three width sets are picked by class. For example, a unit of Kind::Other gets a sheet minimum of
// 850 and a window minimum of 870, and a class that is neither Other nor above the size line gets
// 1018 and 1042.
Widths WidthsFor(UnitClass cls) {
    if (cls.kind() == UnitClass::Kind::Other) return {300, 850, 870};
    if (cls.IsAboveSize()) return {300, 920, 965};
    return {410, 1018, 1042};
}

}  // namespace

// Both the sheet logic and the view work on the same book_. The editors are built over book_ and
// view_ only after NewEntrySheet has made the view.
TFrm_monput::TFrm_monput(AppContext& ctx, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      ctx_(ctx),
      sheet_(ctx, book_, ProgramCodeLists()) {
    setObjectName(QStringLiteral("Frm_monput"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1036, 623);

    // The template is applied before the view is made, so the view opens on the staff layout.
    ApplySheetTemplate(book_, QStringLiteral("staff"));

    Label1 = new QLabel(this);
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(19);
    Label1->setFont(f);
    view_ = NewEntrySheet(book_, this, ctx_.ui);
    editors_ = std::make_unique<StaffCellEditors>(book_, *view_, StaffEditorOptions{});

    BitBtn2 = new QPushButton(QStringLiteral("编辑"), this);
    B4 = new QPushButton(QStringLiteral("批量核对删除"), this);
    B6 = new QPushButton(QStringLiteral("个别核对"), this);
    B1 = new QPushButton(QStringLiteral("从期初导入"), this);
    B2 = new QPushButton(QStringLiteral("从上一月导入"), this);
    B3 = new QPushButton(QStringLiteral("保存"), this);
    B5 = new QPushButton(QStringLiteral("显示错误"), this);
    BitBtn1 = new QPushButton(QStringLiteral("关闭"), this);
    sb_ = new QLabel(this);
    sb_->setFixedWidth(350);
    sb_->setFrameShape(QFrame::Panel);
    sb_->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn2, B4, B6, B1, B2, B3, B5}) buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto* status = new QHBoxLayout;
    status->addWidget(sb_);
    status->addStretch();
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 2);
    top->addWidget(Label1, 0, Qt::AlignHCenter);
    top->addWidget(view_, 1);
    top->addLayout(buttons);
    top->addLayout(status);

    // Every button command except close and edit runs through Run, so the same guarded handler
    // wraps every one of them.
    connect(B1, &QPushButton::clicked, this, [this] { Run([this] { B1Click(); }); });
    connect(B2, &QPushButton::clicked, this, [this] { Run([this] { B2Click(); }); });
    connect(B3, &QPushButton::clicked, this, [this] { Run([this] { B3Click(); }); });
    connect(B4, &QPushButton::clicked, this, [this] { Run([this] { B4Click(); }); });
    connect(B5, &QPushButton::clicked, this, [this] { Run([this] { B5Click(); }); });
    connect(B6, &QPushButton::clicked, this, [this] { Run([this] { B6Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    // The pop-up menu is made before ConnectStaffSheet, which wires it to the view together with
    // the double-click handler.
    PopupMenu1 = NewStaffSheetMenu(this, QStringLiteral("删除整条"));

    ConnectStaffSheet(this, *view_, PopupMenu1, book_, ctx_.state.DepClass,
                      [this](int r, int c) { SheetBook1DblClick(r, c); });

    // Which window had the focus before this one: an activation coming back from this
    // window's own dialog or message box is not a user's turn from another window.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        // Activations of this window itself are ignored, so lastOther_ keeps the last other window
        // that held the focus. It is a guarded pointer and turns null if that window is destroyed.
        if (w && w != windowHandle()) lastOther_ = w;
    });

    // The window starts outside edit mode. BitBtn2Click later enables the commands as a group.
    B1->setEnabled(false);
    B2->setEnabled(false);
    B3->setEnabled(false);
    B4->setEnabled(false);
    B5->setEnabled(false);
    B6->setEnabled(false);
}

TFrm_monput::~TFrm_monput() = default;

TFrm_monput* TFrm_monput::Instance() { return TheInstance().data(); }

// The window is reused whenever one exists, so there is never more than one. For an open window
// the sheet decides through LoadsOnOpen whether the requested month replaces what it shows.
TFrm_monput* TFrm_monput::ShowList(AppContext& ctx, qm::Month month, QWidget* parent) {
    TFrm_monput* w = TheInstance().data();
    bool load = true;  // a new window shows its month
    if (!w) {
        w = new TFrm_monput(ctx, parent ? parent : ctx.mainWidget);
        TheInstance() = w;
    } else {
        // When this is false, the open window keeps its own month and rows and is only brought
        // forward.
        load = w->sheet_.LoadsOnOpen(month);
    }
    // This runs before the visibility check, because reparenting can change whether the window is
    // shown.
    w->AttachToActiveModal();
    // This is captured before any show() call, so the window is placed only the first time it
    // appears or after it was hidden.
    const bool wasShown = w->isVisible();
    if (load) {
        // The window is shown between FormShow and FormActivate, so the sheet is sized and loaded
        // while it is visible.
        w->FormShow(month);
        w->show();
        w->FormActivate();
    }
    if (!wasShown) PlaceForm(w, nullptr);  // centred on the screen, whole
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

void TFrm_monput::AttachToActiveModal() {
    QWidget* modal = QApplication::activeModalWidget();
    // A modal box that this window opened itself must not become its parent. Without this check
    // the list would be reparented onto its own dialog.
    if (modal && (modal == this || isAncestorOf(modal))) return;  // a dialog of this window
    QWidget* want = modal ? modal : ctx_.mainWidget;
    if (parentWidget() != want) {
        const bool visible = isVisible();
        // setParent hides the widget and replaces its flags, so the current flags are passed to
        // keep it a separate window, and it is shown again only if it was visible.
        setParent(want, windowFlags());
        if (visible) show();
    }
    // Only one modal host is watched at a time. The filter on the previous host is removed before
    // the new one is watched.
    if (modal && modalHost_ != modal) {
        if (modalHost_) modalHost_->removeEventFilter(this);
        modalHost_ = modal;
        modal->installEventFilter(this);
    }
}

bool TFrm_monput::eventFilter(QObject* watched, QEvent* e) {
    // The modal window this list stood beside is going: the list stays, under the main window.
    if (watched == modalHost_ && (e->type() == QEvent::Hide || e->type() == QEvent::Close)) {
        // The host is forgotten before reparenting, so a Hide followed by a Close from the same
        // host does this only once.
        modalHost_->removeEventFilter(this);
        modalHost_ = nullptr;
        const bool visible = isVisible();
        setParent(ctx_.mainWidget, windowFlags());
        if (visible) show();
    }
    return QWidget::eventFilter(watched, e);
}

bool TFrm_monput::event(QEvent* e) {
    // lastOther_ holds the window that had the focus before this activation, and OnUserActivation
    // decides from it whether to reload. The event is still passed on to QWidget afterwards.
    if (e->type() == QEvent::WindowActivate) Run([this] { OnUserActivation(lastOther_); });
    return QWidget::event(e);
}

// A window counts as this window's own if its chain of transient parents reaches this window.
// Otherwise the answer comes from the first top-level widget whose native window is the one passed
// in.
bool TFrm_monput::OwnWindow(QWindow* w) const {
    if (!w) return false;
    for (QWindow* p = w; p; p = p->transientParent())
        if (p == windowHandle()) return true;
    for (QWidget* tl : QApplication::topLevelWidgets())
        if (tl->windowHandle() == w) return isAncestorOf(tl);
    return false;
}

// The checks run from cheapest to dearest, and each of them blocks the reload on its own. A null
// `from` is not treated as an own window.
bool TFrm_monput::OnUserActivation(QWindow* from) {
    if (OwnWindow(from)) return false;  // back from this window's own box or dialog
    if (Dirty()) return false;          // unsaved rows are never replaced behind the person's back
    if (sheet_.Edits().Load().stamp == db::StampOf(ctx_.db)) return false;  // a reload would give the same rows
    FormActivate();
    return true;
}

bool TFrm_monput::MayLeave(AppContext& ctx) {
    TFrm_monput* w = TheInstance().data();
    // The program may end at once when no list is open or the list holds nothing unsaved.
    if (!w || !w->Dirty()) return true;
    w->show();
    w->raise();
    w->activateWindow();
    // The question defaults to No. Yes, meaning end without saving, is the only answer that lets
    // the program end.
    return ctx.ui.AskYesNoDefaultNo(w->sheet_.Month().Text() +
                                    QStringLiteral("月名单已经更改，尚未保存。\n是否不保存，直接退出？"));
}

void TFrm_monput::Run(const std::function<void()>& handler) { Guarded(ctx_.ui, handler); }

QString TFrm_monput::StatusText() const { return sb_->text(); }
void TFrm_monput::SetStatus(const QString& text) { sb_->setText(text); }

// This resets the window to view state for `month`: the captions, disabled commands, the 编辑
// caption and the code tables. It loads no rows; FormActivate does that.
void TFrm_monput::FormShow(qm::Month month) {
    sheet_.SetMonth(month);
    const QString title = month.Text() + QStringLiteral("月份工资发放人员名单核对");
    setWindowTitle(title);
    Label1->setText(title);
    for (QPushButton* b : {B1, B2, B3, B4, B5, B6}) b->setEnabled(false);
    BitBtn2->setText(QStringLiteral("编辑"));
    ctx_.pb.SetPosition(0);
    // The code tables are loaded with "1" for an enterprise unit and "0" for any other.
    LoadCodeTables(ctx_.db, ctx_.state.DepClass.IsEnterprise() ? QStringLiteral("1") : QStringLiteral("0"));
    ctx_.pb.SetPosition(50);
    sheet_.Prepare();
    ctx_.pb.SetPosition(100);
    // The progress bar is put back to zero once preparation ends.
    ctx_.pb.SetPosition(0);
}

// This reloads the month's stored rows into the sheet, resizes the sheet and window to fit the
// visible columns, and refreshes the status. Each call adds one to loads_.
void TFrm_monput::FormActivate() {
    editors_->HideAll();  // their cells are about to show other rows
    book_.BeginUpdate();
    sheet_.Load();
    // The widths the layout gives are the least; the sheet grows until every shown column fits.
    const Widths w = WidthsFor(ctx_.state.DepClass);
    const int sheetWidth = StaffSheetWidth(book_, *view_, w.sheet);
    view_->setFixedWidth(sheetWidth);
    FitWidthToSheet(this, sheetWidth, w.window);
    editors_->LookupObjects();
    // The code lists are filled only on the first load; FillLists clears listsPending_.
    if (listsPending_) FillLists();
    // EndUpdate closes the BeginUpdate above, so the reload, the resize and the list filling are
    // shown once, together.
    book_.EndUpdate();
    SetStatus(sheet_.Status());
    ++loads_;
}

// Imports the start-of-period list into the sheet.
void TFrm_monput::B1Click() {
    view_->CommitPendingEdit();
    // This records whether the first staff row was blank before the import. B1 is disabled only
    // when this import filled an empty sheet, so it cannot be imported a second time over the same
    // rows.
    const bool wasEmpty = RtlTrim(book_.GetCellText(kStaffFirstRow, 1)).isEmpty();
    // A declined import leaves the sheet as it was, and the status is not touched.
    if (sheet_.Import(qm::Month::Start()) == MonputSheet::ImportResult::Declined) return;
    SetStatus(sheet_.Status());
    if (wasEmpty && !RtlTrim(book_.GetCellText(kStaffFirstRow, 1)).isEmpty()) B1->setEnabled(false);
}

void TFrm_monput::B2Click() {
    view_->CommitPendingEdit();
    // B2 is enabled in edit mode only when the month is not the first, so there is always a
    // previous month here.
    if (sheet_.Import(sheet_.Month().Previous()) != MonputSheet::ImportResult::Declined) SetStatus(sheet_.Status());
}

// Saves the sheet. It answers true only when the rows were stored and nothing unsaved remains,
// which B5Click relies on as its save callback.
bool TFrm_monput::B3Click() {
    view_->CommitPendingEdit();
    editors_->CloseAll();
    // Save is clickable only in edit mode, so this toggle always leaves edit mode before saving.
    // For example, with B3 enabled, BitBtn2Click disables the commands, and if the save then fails
    // the check below finds B3 disabled and toggles edit mode back on.
    BitBtn2Click();
    const SheetSave r = sheet_.Save();
    SetStatus(sheet_.Status());
    using R = SheetSave;
    const bool saved = r == R::Saved || r == R::SavedWithErrors;
    // A save that stored nothing keeps the person's rows: the list stays in edit mode, so that
    // they can be put right and saved again.
    if (!saved && !B3->isEnabled()) BitBtn2Click();
    // When nothing was there to save, the command is aborted here, after the status and edit mode
    // have already been set.
    if (r == R::NoData) Abort();  // the command ends silently, as after any refusal it told
    // A save that stored rows with errors enables 显示错误 so those errors can be opened.
    if (r == R::SavedWithErrors) B5->setEnabled(true);
    return saved && !Dirty();
}

void TFrm_monput::BitBtn2Click() {
    // B3's enabled state is the edit-mode flag. True means the window is in edit mode and this
    // click leaves it.
    if (B3->isEnabled()) {
        for (QPushButton* b : {B1, B3, B2, B4, B5, B6}) b->setEnabled(false);
        BitBtn2->setText(QStringLiteral("编辑"));
    } else {
        for (QPushButton* b : {B1, B3, B4, B5, B6}) b->setEnabled(true);
        // Month 1 has no previous month to import from.
        B2->setEnabled(sheet_.Month() != qm::Month(1));
        BitBtn2->setText(QStringLiteral("取消编辑"));
    }
}

// Opens the batch-delete form modally for this month.
void TFrm_monput::B4Click() {
    view_->CommitPendingEdit();
    editors_->CloseAll();
    const qm::Month month = sheet_.Month();
    DelPersnoForm f(ctx_, month, this);
    f.Form().setWindowTitle(month.Text() + QStringLiteral("月批量人员删除"));
    // The batch form is told about unsaved rows here, and the sheet reloads only after a deletion,
    // through ReloadAfterStoredChange.
    f.SetListUnsaved(Dirty());
    f.SetOpenerRefresh([this] { ReloadAfterStoredChange(); });  // called only after a deletion
    f.ShowModal();
}

// Opens the stored error list of this month, after any unsaved rows have been settled.
void TFrm_monput::B5Click() {
    view_->CommitPendingEdit();
    editors_->CloseAll();
    // The error list stores rows of this month: unsaved rows here are saved or given up first,
    // or the list stays shut, so that no save of this sheet is refused afterwards.
    if (!sheet_.Edits().SettleBeforeStoringForm(
            ctx_.ui, [this] { return B3Click(); }, [this] { FormActivate(); }))
        return;
    const qm::Month month = sheet_.Month();
    // When the month has no error rows, 显示错误 is disabled and the user is told.
    if (MonthHasErrorRows(ctx_.db, month)) {
        WrongForm f(ctx_, month, this);
        // The monflag value "1" is passed to the error form as given.
        f.SetMonflag(QStringLiteral("1"));
        // The stamp taken before the form opens lets the refresh reload only when the error form
        // wrote something.
        const db::WriteStamp before = db::StampOf(ctx_.db);
        f.SetOpenerRefresh([this, before] {
            if (db::StampOf(ctx_.db) != before) ReloadAfterStoredChange();
        });
        f.ShowModal();
    } else {
        ctx_.ui.ConfirmYesOnly(QStringLiteral("没有错误信息！"));
        B5->setEnabled(false);
    }
}

// Opens the single-person form modally for this month.
void TFrm_monput::B6Click() {
    // Closing the single-person form refreshes this list by its month.
    const qm::Month month = sheet_.Month();
    // The form is made through the factory by name. Without a factory, or when creation fails, the
    // command does nothing.
    auto f = ctx_.forms ? ctx_.forms->CreateAs<IPerput>(QStringLiteral("TFrm_perput"),
                                                        {.month = month, .opener = PerputOpener::MonthList})
                        : nullptr;
    if (!f) return;
    // The title is set only when the made form is a widget.
    if (auto* w = dynamic_cast<QWidget*>(f.get())) w->setWindowTitle(month.Text() + QStringLiteral("月份个人数据核对"));
    // A cell still being edited is committed before the other form opens over the sheet.
    view_->CommitPendingEdit();
    // The stamp is taken after the commit and before the form runs, so that only the form's own
    // writes trigger a reload.
    const db::WriteStamp before = db::StampOf(ctx_.db);
    f->ShowModal();
    if (db::StampOf(ctx_.db) != before)
        ReloadAfterStoredChange();  // the single-person form changed rows under this sheet
}

// Reloads the sheet from storage. When the sheet holds unsaved rows, it asks first.
void TFrm_monput::ReloadAfterStoredChange() {
    // No, the default, keeps the unsaved rows; the save then says the month changed, and opening
    // the list again offers the reload once more.
    if (Dirty() && !ctx_.ui.AskYesNoDefaultNo(sheet_.DiscardQuestion())) return;
    FormActivate();
}

// Close only hides the window. TheInstance keeps it, so ShowList shows it again without rebuilding
// it.
void TFrm_monput::BitBtn1Click() { hide(); }

// Fills the cell editors' code lists once. FormActivate calls this only while listsPending_ is
// set.
void TFrm_monput::FillLists() {
    editors_->FillLists(ProgramCodeLists());
    listsPending_ = false;
}

// The double-click editor behaves differently for units above the size line.
void TFrm_monput::SheetBook1DblClick(int row, int col) {
    editors_->DblClick(row, col, ctx_.state.DepClass.IsAboveSize());
}

void TFrm_monput::N1Click() { view_->Edit(SheetView::EditOp::InsertRows); }
void TFrm_monput::N2Click() { view_->Edit(SheetView::EditOp::DeleteRows); }
void TFrm_monput::N4Click() { view_->Edit(SheetView::EditOp::Copy); }
// After the view pastes, ApplyAboveSizePaste is applied to the range it records as the last paste.
void TFrm_monput::N5Click() {
    view_->Edit(SheetView::EditOp::Paste);
    ApplyAboveSizePaste(book_, ctx_.state.DepClass, book_.LastPaste());
}
void TFrm_monput::N6Click() { view_->Edit(SheetView::EditOp::Cut); }

// Both open modes go through ShowList, so the factory always reaches the single window of the
// program.
void MonputOpener::ShowModal() { TFrm_monput::ShowList(ctx_, month_, parent_); }
// The ownership handed in is not kept. The window itself is held by TheInstance.
void MonputOpener::ShowModeless(std::unique_ptr<IForm>) { TFrm_monput::ShowList(ctx_, month_, parent_); }

}  // namespace qm
