/*
 * Builds and drives the staff error list dialog: a title, two unit labels, the entry sheet, three
 * buttons and a status line, with each button click run through Run and so through Guarded. Open
 * calls FormShow, which loads the stored error rows in mode 0 and may close the dialog at once
 * when there are none. If it stays open, Open then calls FormActivate for layout, width, placement
 * and the activation check pass, and then exec. Both closing paths, reject and done, set closed_
 * and call Finish, which runs OpenerRefresh at most once. WrongForm wraps the dialog for the
 * factory: it forwards the two setters and opens modally for either show request.
 */
#include "entry/staff/WrongForm.h"

#include "core/base/Progress.h"
#include "core/base/UiService.h"
#include "core/db/Errors.h"
#include "core/sheet/SheetTemplate.h"
#include "core/staff/CodeLists.h"
#include "core/staff/StaffRowRules.h"
#include "core/staff/WrongStore.h"
#include "entry/EntrySheet.h"
#include "entry/staff/StaffCellEditors.h"
#include "platform/FormPlacement.h"
#include "sheet/SheetView.h"
#include "shell/DialogParent.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm {

TFrm_wrong::TFrm_wrong(AppContext& ctx, Month month, QWidget* parent)
    : QDialog(parent), ctx_(ctx), list_(ctx, book_, ProgramCodeLists(), month) {
    setObjectName(QStringLiteral("Frm_wrong"));
    setModal(true);
    resize(1105, 600);
    // The template is applied to book_ before the view and the cell editors are built over it.
    ApplySheetTemplate(book_, QStringLiteral("staffwrong"));

    Label1 = new QLabel(this);
    QFont f = Label1->font();
    f.setPixelSize(19);
    Label1->setFont(f);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    view_ = NewEntrySheet(book_, this, ctx_.ui);
    StaffEditorOptions opt;
    opt.lastYear = 2003;
    opt.padMonths = false;
    opt.col5Span = 6;
    // The editors take *view_, so they can only be made after NewEntrySheet.
    editors_ = std::make_unique<StaffCellEditors>(book_, *view_, opt);

    BitBtn1 = new QPushButton(QStringLiteral("显示错误"), this);
    BitBtn2 = new QPushButton(QStringLiteral("生成代码/审核/保存"), this);
    BitBtn5 = new QPushButton(QStringLiteral("取消"), this);
    sb_ = new QLabel(this);
    sb_->setFrameShape(QFrame::Panel);
    sb_->setFrameShadow(QFrame::Sunken);

    auto* unit = new QHBoxLayout;
    unit->addWidget(Label2);
    unit->addWidget(Label3);
    unit->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn5}) buttons->addWidget(b);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 2);
    top->addWidget(Label1, 0, Qt::AlignHCenter);
    top->addLayout(unit);
    top->addWidget(view_, 1);
    top->addLayout(buttons);
    top->addWidget(sb_);

    // Each click runs its handler inside Run, which hands it to Guarded with the UI service.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Run([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { Run([this] { BitBtn2Click(); }); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { Run([this] { BitBtn5Click(); }); });

    PopupMenu1 = NewStaffSheetMenu(this, QStringLiteral("整条删除"));
    ConnectStaffSheet(this, *view_, PopupMenu1, book_, ctx_.state.DepClass,
                      [this](int r, int c) { SheetBook1DblClick(r, c); });
}

TFrm_wrong::~TFrm_wrong() = default;

void TFrm_wrong::Run(const std::function<void()>& handler) { Guarded(ctx_.ui, handler); }

QString TFrm_wrong::StatusText() const { return sb_->text(); }

void TFrm_wrong::FormShow() {
    ctx_.pb.SetPosition(0);
    LoadErrorList(0);
    // Shown in mode 0 with no rows calls BitBtn5Click, which sets closed_ if the close goes
    // through; the rest of the setup is then skipped.
    if (closed_) return;
    // The code lists are filled only on the first show; InitCmBox clears listsPending_.
    if (listsPending_) InitCmBox();
    ctx_.pb.SetPosition(50);
    // Rows from 2 to the last get height 320; row 1 keeps its template height.
    book_.SetRowHeight(2, book_.MaxRow(), 320);
    ctx_.pb.SetPosition(98);
    const QString title = ctx_.state.DepClass.IsEnterprise() ? QStringLiteral("企事业单位人员情况错误信息表")
                                                             : QStringLiteral("机关单位人员情况错误信息表");
    Label1->setText(title);
    setWindowTitle(title);
    ctx_.pb.SetPosition(100);
    ctx_.pb.SetPosition(0);
}

void TFrm_wrong::LoadErrorList(int mode) {
    ctx_.pb.SetPosition(0);
    editors_->HideAll();  // their cells are about to show other rows
    // Load answers the row count, which Shown writes to the status line and uses to decide whether
    // to close.
    Shown(list_.Load(mode), mode);
}

void TFrm_wrong::Shown(int n, int mode) {
    sb_->setText(QStringLiteral(" 共有 %1 条记录！").arg(n));
    // Only the first load in mode 0 closes on zero rows; other modes just show the count.
    if (mode == 0 && n == 0) {
        ctx_.ui.Info(QStringLiteral("无错误信息。"));
        BitBtn5Click();
        return;
    }
    // The unit name and code are read from the database on every load.
    const UnitLabels u = ReadUnitLabels(ctx_.db);
    Label2->setText(QStringLiteral("单位名称：") + u.depName + QStringLiteral(" "));
    Label3->setText(QStringLiteral("单位法人代码：") + u.depNo + QStringLiteral(" "));
}

void TFrm_wrong::FormActivate() {
    editors_->LookupObjects();
    const UnitClass dep = ctx_.state.DepClass;
    ApplyStaffLayout(book_, dep, /*hideByWidth=*/false);
    // The given widths are the least; the sheet grows until every shown column fits.
    const int least = dep.IsAboveSize() ? 955 : dep.kind() == UnitClass::Kind::Other ? 870 : 1060;
    const int sheetWidth = StaffSheetWidth(book_, *view_, least);
    view_->setFixedWidth(sheetWidth);
    FitWidthToSheet(this, sheetWidth);
    // An above-size unit's list is centred on the main window again; others on their opener.
    PlaceForm(this, dep.IsAboveSize() && ctx_.mainWidget ? ctx_.mainWidget : OpenerOf(this));
    // The activation pass includes the number test; see RecheckRows.
    RecheckRows(/*numberFirst=*/true);
}

void TFrm_wrong::RecheckRows(bool numberFirst) {
    // 显示错误 re-checks without the number test (the batch sheet's load re-check is that
    // pass: no number test, and CheckGwy belongs to the batch sheet alone).
    list_.Check(numberFirst ? StaffPass::Activation : StaffPass::LoadRecheck);
}

void TFrm_wrong::InitCmBox() {
    editors_->FillLists(ProgramCodeLists());
    listsPending_ = false;
}

void TFrm_wrong::BitBtn1Click() {
    // The pending edit is committed first so that Dirty also counts the cell being typed.
    view_->CommitPendingEdit();
    editors_->CloseAll();
    // 显示错误 shows the stored rows again: typed corrections are given up only on 是.
    if (list_.Dirty() && !ctx_.ui.AskYesNoDefaultNo(kReloadUnsavedQuestion)) return;
    ShowErrors();
}

void TFrm_wrong::ShowErrors() {
    LoadErrorList(0);
    if (closed_) return;
    // The reload is checked with the LoadRecheck pass, without the number test.
    RecheckRows(/*numberFirst=*/false);
}

void TFrm_wrong::BitBtn2Click() {
    editors_->CloseAll();
    view_->CommitPendingEdit();
    // The selection is moved to cell 1,1 before the save.
    book_.SetSelection(1, 1, 1, 1);
    switch (list_.Save()) {
    case SheetSave::NoData: Abort();
    case SheetSave::Saved:
    case SheetSave::SavedWithErrors: ShowErrors(); break;
    // A given-up save reports the current count in mode 0, so an empty list closes here as well.
    case SheetSave::GivenUp: Shown(list_.Count(), 0); break;  // the list showed the stored rows again
    default: break;                                           // refused, failed or stored in part: the typing stays
    }
}

void TFrm_wrong::BitBtn5Click() { reject(); }

void TFrm_wrong::reject() {
    view_->CommitPendingEdit();
    editors_->CloseAll();
    // When MayClose refuses, nothing is changed and the dialog stays open.
    if (!list_.Edits().MayClose(ctx_.ui)) return;
    editors_->HideObjects();
    closed_ = true;
    Finish();
    // reject can run from FormShow before exec, while the dialog is hidden; then only closed_ is
    // set, and Open skips exec.
    if (isVisible()) QDialog::reject();
}

void TFrm_wrong::Finish() {
    // reject and done both call Finish, and QDialog::reject goes on to done, so refreshed_ keeps
    // the opener refresh to one run.
    if (refreshed_) return;
    refreshed_ = true;
    if (OpenerRefresh) Guarded(ctx_.ui, OpenerRefresh);
}

void TFrm_wrong::done(int r) {
    // done sets closed_ without asking MayClose; the question belongs to reject.
    closed_ = true;
    Finish();
    QDialog::done(r);
}

void TFrm_wrong::Open() {
    FormShow();
    // A list closed while loading is neither laid out nor shown.
    if (closed_) return;
    FormActivate();
    exec();
}

void TFrm_wrong::SheetBook1DblClick(int row, int col) {
    editors_->DblClick(row, col, ctx_.state.DepClass.IsAboveSize());
}

void TFrm_wrong::N1Click() { view_->Edit(SheetView::EditOp::InsertRows); }
void TFrm_wrong::N2Click() {
    view_->Edit(SheetView::EditOp::DeleteRows);
    sb_->setText(QStringLiteral("整条删除只删除本表中的行，数据库中的记录仍然保留。"));
}
void TFrm_wrong::N4Click() { view_->Edit(SheetView::EditOp::Copy); }
void TFrm_wrong::N5Click() {
    view_->Edit(SheetView::EditOp::Paste);
    // After a paste, the pasted range is adjusted for above-size units.
    ApplyAboveSizePaste(book_, ctx_.state.DepClass, book_.LastPaste());
}
void TFrm_wrong::N6Click() { view_->Edit(SheetView::EditOp::Cut); }

WrongForm::WrongForm(AppContext& ctx, Month month, QWidget* parent)
    : form_(std::make_unique<TFrm_wrong>(ctx, month, parent ? parent : DialogParent(ctx))) {}
WrongForm::~WrongForm() = default;
void WrongForm::SetMonflag(const QString& flag) { form_->Monflag = flag; }
void WrongForm::SetOpenerRefresh(std::function<void()> refresh) { form_->OpenerRefresh = std::move(refresh); }
void WrongForm::ShowModal() { form_->Open(); }
// The list is modal by nature; a modeless request shows it modally as well.
void WrongForm::ShowModeless(std::unique_ptr<IForm>) { form_->Open(); }

}  // namespace qm
