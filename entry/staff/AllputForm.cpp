/*
 * Runs the start-of-period staff entry form and the staff register in one dialog, with hand-placed
 * widgets over an AllputSheet, which holds the rows, the saving and the status, and
 * StaffCellEditors, which hold the in-cell editors. Every button and menu item goes through Run.
 * The first show runs FormShow and then FormActivate. Later activations coming from another window
 * of the program reload the sheet, but only while it holds no unsaved edits. Entry mode stores and
 * checks rows. Register mode, for any month other than Month::Start() or for none, shows only the
 * upload button.
 */
#include "entry/staff/AllputForm.h"

#include "core/base/AppContext.h"
#include "core/base/Progress.h"
#include "core/base/UiService.h"
#include "core/db/Errors.h"
#include "core/report/Upload.h"
#include "core/sheet/SheetTemplate.h"
#include "core/staff/StaffRowRules.h"
#include "entry/EntrySheet.h"
#include "entry/staff/StaffCellEditors.h"
#include "entry/staff/WrongForm.h"
#include "platform/FormPlacement.h"
#include "sheet/SheetView.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace qm {

using namespace staffcol;

namespace {

// How many rows below the cell this sheet's party list reaches.
constexpr int kPartyListRows = 6;

// Layout by class: sheet (and rule line) width, form width, title left.
struct Widths {
    int sheet, form, titleLeft;
};
// Picks the layout by unit class: 870 pixels for Kind::Other, 920 for above-size units, and 1060
// for the rest. The form is always 45 pixels wider than the sheet.
Widths WidthsFor(UnitClass cls) {
    if (cls.kind() == UnitClass::Kind::Other) return {870, 915, 300};
    if (cls.IsAboveSize()) return {920, 965, 300};
    return {1060, 1105, 400};
}

// Column widths of this sheet, narrower than the shared staff template's so that every shown
// column fits the sheet width of each layout (870, 920 and 1060 pixels).
constexpr int kColWidths[kStaffSheetTexts] = {58, 60, 32, 40, 40, 62, 44, 44, 66, 124, 62, 62, 76, 40, 40, 40, 90, 56};
constexpr int kHeaderHeight = 900;  // twips: three lines of the longest headers

// The button row sits at 136 + 430 + 14 = 580, and the status bar fills the last 24 pixels of the
// 673-pixel form.
constexpr int kSheetLeft = 19, kSheetTop = 136, kSheetHeight = 430, kFormHeight = 673;

}  // namespace

// An empty month differs from Month::Start(), so it also opens the register. The template is
// applied and sheet_ is built before Build, because Build's LayOutStatus already reads
// sheet_->Status().
TFrm_allput::TFrm_allput(AppContext& ctx, std::optional<Month> month, QWidget* parent)
    : QDialog(parent ? parent : ctx.mainWidget), ctx_(ctx), registerMode_(month != Month::Start()) {
    setObjectName(QStringLiteral("Frm_allput"));
    setWindowTitle(QStringLiteral("期初输入"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    ApplySheetTemplate(book_, QStringLiteral("staff"));
    sheet_ = std::make_unique<AllputSheet>(ctx_, book_, ProgramCodeLists());
    Build();
    // The last other window of the program that was active: activation from it reloads.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
        // Focus moving to nothing or to this form's own window keeps the last other window.
        // Otherwise the top-level widget owning the new focus window is remembered for event().
        if (!w || w == windowHandle()) return;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == w) lastOther_ = top;
    });
}

TFrm_allput::~TFrm_allput() = default;

void TFrm_allput::Build() {
    resize(1102, kFormHeight);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont f = Label1->font();
    f.setPixelSize(24);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setGeometry(300, 24, 400, 34);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(kSheetLeft, 78, 780, 20);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(kSheetLeft, 102, 500, 20);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(kSheetLeft + 500, 102, 800, 20);
    GroupBox1 = new QFrame(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFrameShape(QFrame::HLine);
    GroupBox1->setFrameShadow(QFrame::Sunken);
    GroupBox1->setGeometry(kSheetLeft, 126, 1060, 7);

    SheetBook1 = NewEntrySheet(book_, this, ctx_.ui);
    SheetBook1->setObjectName(QStringLiteral("SheetBook1"));
    SheetBook1->setGeometry(kSheetLeft, kSheetTop, 1062, kSheetHeight);
    // Double clicks run under Run like the buttons. A key paste and a right click call straight
    // through instead.
    connect(SheetBook1, &SheetView::DblClick, this, [this](int r, int c) { Run([&] { SheetBook1DblClick(r, c); }); });
    // A block pasted by a key (Ctrl+V, Shift+Insert) gets the same fix-up as the pop-up's paste.
    connect(SheetBook1, &SheetView::KeyPasted, this, [this] { sheet_->PasteFixup(); });
    connect(SheetBook1, &SheetView::RClick, this, [this](int, int) { PopupMenu1->exec(QCursor::pos()); });

    // The year editor spans the first to the last entry of BirthYears and preselects the one at
    // kBirthYearIndex. The party list drops kPartyListRows (6) rows below its cell.
    StaffEditorOptions years;
    const QStringList birthYears = AllputSheet::BirthYears();
    years.firstYear = birthYears.first().toInt();
    years.lastYear = birthYears.last().toInt();
    years.selectedYear = birthYears[AllputSheet::kBirthYearIndex].toInt();
    years.col5Span = kPartyListRows;
    editors_ = std::make_unique<StaffCellEditors>(book_, *SheetBook1, years);
    Name = editors_->Name;
    DT1 = editors_->DT1;
    DT2 = editors_->DT2;

    // With autoDefault off, Enter in the sheet or an editor does not press the focused button.
    auto button = [this](const char* name, const QString& text, void (TFrm_allput::*fn)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, fn] { Run([&] { (this->*fn)(); }); });
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("阅读填写说明"), &TFrm_allput::BitBtn1Click);
    BitBtn4 = button("BitBtn4", QStringLiteral("仅显示错误"), &TFrm_allput::BitBtn4Click);
    BitBtn7 = button("BitBtn7", QStringLiteral("生成代码/审核/保存"), &TFrm_allput::BitBtn7Click);
    SpeedButton1 = button("SpeedButton1", QStringLiteral("清空"), &TFrm_allput::SpeedButton1Click);
    SBt = button("SBt", QStringLiteral("过录表上报"), &TFrm_allput::SBtClick);
    BitBtn5 = button("BitBtn5", QStringLiteral("关闭"), &TFrm_allput::BitBtn5Click);
    BitBtn4->setEnabled(false);
    const int by = kSheetTop + kSheetHeight + 14;
    BitBtn1->setGeometry(kSheetLeft, by, 120, 30);
    BitBtn4->setGeometry(kSheetLeft + 140, by, 110, 30);
    BitBtn7->setGeometry(kSheetLeft + 270, by, 160, 30);
    SpeedButton1->setGeometry(kSheetLeft + 450, by, 80, 30);
    // SBt shares SpeedButton1's place. FormActivate never shows both: SBt appears only in register
    // mode, where SpeedButton1 is hidden.
    SBt->setGeometry(kSheetLeft + 450, by, 110, 30);
    BitBtn5->setGeometry(kSheetLeft + 580, by, 80, 30);

    Sb = new QFrame(this);
    Sb->setObjectName(QStringLiteral("Sb"));
    Sb->setFrameShape(QFrame::StyledPanel);
    Sb->setGeometry(0, kFormHeight - 24, 1102, 24);
    SbPanel0 = new QLabel(Sb);
    SbPanel0->setGeometry(2, 2, 80, 20);
    SbPanel0->setFrameShape(QFrame::Panel);
    SbPanel0->setFrameShadow(QFrame::Sunken);
    SbPanel1 = new QLabel(Sb);
    SbPanel1->setGeometry(84, 2, 1014, 20);
    // The panels get their real widths here from the sheet's status; FormActivate lays them out
    // again once the form has its class width.
    LayOutStatus();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char* name, const QString& text, void (TFrm_allput::*fn)()) {
        QAction* a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, fn] { Run([&] { (this->*fn)(); }); });
    };
    item("N1", QStringLiteral("插入"), &TFrm_allput::N1Click);
    item("N2", QStringLiteral("整条删除"), &TFrm_allput::N2Click);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N3"));
    item("N4", QStringLiteral("复制"), &TFrm_allput::N4Click);
    item("N5", QStringLiteral("粘贴"), &TFrm_allput::N5Click);
    item("N6", QStringLiteral("剪切"), &TFrm_allput::N6Click);
}

void TFrm_allput::Run(const std::function<void()>& handler) { Guarded(ctx_.ui, handler); }

void TFrm_allput::ShowModal() { exec(); }

// The form owns itself through self_. Closing does not delete it. On finished, ownership is
// released and deleteLater frees it, so the unique_ptr never deletes it a second time.
void TFrm_allput::ShowModeless(std::unique_ptr<IForm> self) {
    self_ = std::move(self);
    setAttribute(Qt::WA_DeleteOnClose, false);
    connect(this, &QDialog::finished, this, [this] {
        (void)self_.release();  // deleteLater frees it
        deleteLater();
    });
    show();
}

// shown_ keeps later shows from loading again. skipNextActivate_ swallows the WindowActivate that
// follows the first show, which would otherwise run FormActivate a second time.
void TFrm_allput::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (shown_) return;
    shown_ = true;
    skipNextActivate_ = true;  // the first activation runs here, once the form is up
    Run([&] {
        FormShow();
        FormActivate();
    });
}

// Reloads only when the activation comes from some other window and the sheet is clean. A window
// whose parent chain reaches this form, such as its message boxes or the error list it opens,
// never reloads it. Example: returning from the main window with no edits answers true.
bool TFrm_allput::ShouldReloadOnActivation(const QWidget* form, const QWidget* previous, bool dirty) {
    if (!previous || previous == form || dirty) return false;
    for (const QWidget* w = previous; w; w = w->parentWidget())
        if (w == form) return false;  // a box or dialog this form opened
    return true;
}

// lastOther_ is cleared after every activation, so an activation with no other window focused in
// between never reloads.
bool TFrm_allput::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && shown_) {
        if (skipNextActivate_) {
            skipNextActivate_ = false;
        } else if (ShouldReloadOnActivation(this, lastOther_, sheet_->Dirty())) {
            Run([&] { FormActivate(); });
        }
        lastOther_ = nullptr;
    }
    return QDialog::event(e);
}

void TFrm_allput::CentreOnMain() { PlaceForm(this, ctx_.mainWidget); }

// Loads the code tables of the unit kind, "1" for enterprises and "0" otherwise, before any row is
// shown. The bar steps through 0, 50 and 100, then back to 0.
void TFrm_allput::FormShow() {
    ctx_.pb.SetPosition(0);
    Label1->setText(ctx_.state.DepClass.IsEnterprise() ? QStringLiteral("企事业单位人员情况表")
                                                       : QStringLiteral("机关单位人员情况表"));
    setWindowTitle(QStringLiteral("人员情况期初录入"));
    LoadCodeTables(ctx_.db, ctx_.state.DepClass.IsEnterprise() ? QStringLiteral("1") : QStringLiteral("0"));
    ctx_.pb.SetPosition(50);
    book_.SetRowHeight(2, book_.MaxRow(), TSheetBook::kDefaultRowHeight);
    ctx_.pb.SetPosition(100);
    ctx_.pb.SetPosition(0);
}

// Order matters here. The layout and column widths are set before FillSheet loads the rows, and
// Recheck and the editor lists run on the loaded rows. Hidden columns keep their widths.
void TFrm_allput::FormActivate() {
    const Widths w = WidthsFor(ctx_.state.DepClass);
    sheet_->ApplyLayout();
    for (int c = 1; c <= kStaffSheetTexts; ++c)
        if (!book_.IsColHidden(c)) book_.SetColWidth(c, c, kColWidths[c - 1]);
    book_.SetRowHeight(1, 1, kHeaderHeight);
    Label1->move(w.titleLeft, Label1->y());
    SheetBook1->resize(w.sheet, kSheetHeight);
    GroupBox1->resize(w.sheet, GroupBox1->height());
    resize(w.form, kFormHeight);
    LayOutStatus();
    CentreOnMain();
    editors_->LookupObjects();
    FillSheet();
    const bool entry = !registerMode_;
    SBt->setVisible(!entry);
    // These controls store or explain edits, so they show only in entry mode. In register mode SBt
    // stands alone.
    for (QWidget* c : {static_cast<QWidget*>(BitBtn5), static_cast<QWidget*>(SpeedButton1),
                       static_cast<QWidget*>(BitBtn7), static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(Label4)})
        c->setVisible(entry);
    if (!entry) {
        setWindowTitle(QStringLiteral("人员名册"));
        Label1->setText(QStringLiteral("企 事 业 单 位 人 员 名 册"));
    }
    Label1->resize(400, Label1->height());
    Label2->resize(780, Label2->height());
    Label3->resize(500, Label3->height());
    Label4->resize(800, Label4->height());
    sheet_->Recheck();
    sheet_->FillEditorLists();
    editors_->FillYears();
    Paint();
}

void TFrm_allput::FillSheet() {
    editors_->HideAll();
    sheet_->Load();
    Paint();
}

void TFrm_allput::Paint() {
    Label2->setText(sheet_->UnitNameLabel());
    Label3->setText(sheet_->UnitCodeLabel());
    LayOutStatus();
    // The errors button follows the sheet's own answer after every change, load or save.
    BitBtn4->setEnabled(sheet_->ErrorsEnabled());
}

// Example for panel 0 on a 965-pixel form: inner is 959, so its width is the status text's advance
// plus frames plus 8, kept between 80 and 759. Panel 1 takes the rest, inner − w0 − 2.
void TFrm_allput::LayOutStatus() {
    static const QString note =
        QStringLiteral("  注：信息填写完整方能自动生成代码；保存前需审核通过。双击进入输入状态。");
    // A text that still does not fit is shown whole as the panel's tip.
    auto show = [](QLabel* panel, const QString& text, int width) {
        const int room = width - 2 * panel->frameWidth() - 4;
        const QString shown = panel->fontMetrics().elidedText(text, Qt::ElideRight, room);
        panel->setText(shown);
        panel->setToolTip(shown == text ? QString() : text);
    };
    Sb->setGeometry(0, height() - Sb->height(), width(), Sb->height());
    const QString status = sheet_->Status();
    const int inner = Sb->width() - 6;
    const int need = SbPanel0->fontMetrics().horizontalAdvance(status) + 2 * SbPanel0->frameWidth() + 8;
    const int w0 = std::clamp(need, 80, std::max(80, inner - 200));  // the note keeps some room
    SbPanel0->setGeometry(2, 2, w0, 20);
    show(SbPanel0, status, w0);
    SbPanel1->setGeometry(w0 + 4, 2, inner - w0 - 2, 20);
    show(SbPanel1, note, SbPanel1->width());
}

void TFrm_allput::SheetBook1DblClick(int nRow, int nCol) {
    editors_->DblClick(nRow, nCol, ctx_.state.DepClass.IsAboveSize());
}

void TFrm_allput::NameExit() { editors_->NameExit(); }

void TFrm_allput::DT2Change() { editors_->DT2Change(); }

// The menu edits change rows without storing them. The status asks for a new check and save.
void TFrm_allput::N1Click() {
    SheetBook1->Edit(SheetView::EditOp::InsertRows);
    sheet_->SetStatus(QStringLiteral("有新记录插入，需要保存上表，请按[生成代码/审核/保存]按钮，重新审核保存。"));
    Paint();
}

void TFrm_allput::N2Click() {
    SheetBook1->Edit(SheetView::EditOp::DeleteRows);
    sheet_->SetStatus(QStringLiteral("有记录被删除，需要保存上表，请按[生成代码/审核/保存]按钮，重新审核保存。"));
    Paint();
}

void TFrm_allput::N4Click() { SheetBook1->Edit(SheetView::EditOp::Copy); }

// A paste from the menu gets PasteFixup, just like a key paste.
void TFrm_allput::N5Click() {
    SheetBook1->Edit(SheetView::EditOp::Paste);
    sheet_->PasteFixup();
    sheet_->SetStatus(QStringLiteral("上表已经更改，需要保存请按[生成代码/审核/保存]按钮，重新审核保存。"));
    Paint();
}

void TFrm_allput::N6Click() { SheetBook1->Edit(SheetView::EditOp::Cut); }

void TFrm_allput::BitBtn1Click() {
    // A missing document or no program for it is not reported.
    ctx_.ui.OpenDocument(ctx_.paths.FillingHelp());
}

// The pending cell edit is committed and the editors are closed first, so the typed value counts
// in Dirty and in the save. In entry mode the list opens only after the edits are saved (Saved or
// SavedWithErrors) or given up by a reload. A false answer keeps it shut.
void TFrm_allput::BitBtn4Click() {
    SheetBook1->CommitPendingEdit();
    editors_->CloseAll();
    // The error list stores start-of-period rows: unsaved rows here are saved or given up
    // first, or the list stays shut, so that no save of this sheet is refused afterwards.
    const auto save = [this] {
        const SheetSave r = sheet_->Save();
        Paint();
        return r == SheetSave::Saved || r == SheetSave::SavedWithErrors;
    };
    if (!registerMode_ && !sheet_->Edits().SettleBeforeStoringForm(ctx_.ui, save, [this] { FillSheet(); })) return;
    const bool rows = sheet_->ErrorListHasRows();
    Paint();
    // No rows in the list, or no form factory, leaves nothing to open.
    if (!rows || !ctx_.forms) return;
    // Either mode lists the start-of-period rows.
    if (auto list = ctx_.forms->CreateAs<IWrongForm>(QStringLiteral("TFrm_wrong"), {Month::Start()})) {
        list->SetMonflag(QStringLiteral("0"));
        // The error list changed stored rows: show them (unless edits here are not stored).
        list->SetOpenerRefresh([this] {
            if (!sheet_->Dirty()) FillSheet();
        });
        list->ShowModal();
    }
}

void TFrm_allput::BitBtn5Click() { close(); }

// Escape, the title-bar close and BitBtn5's close() all end here. In entry mode MayClose can keep
// the form open.
void TFrm_allput::reject() {
    SheetBook1->CommitPendingEdit();
    editors_->CloseAll();
    // The register cannot store its edits, so there is nothing to ask there.
    if (!registerMode_ && !sheet_->Edits().MayClose(ctx_.ui)) return;
    QDialog::reject();
}

// The save reports its own outcome, so its answer is ignored; Paint refreshes the labels and the
// errors button.
void TFrm_allput::BitBtn7Click() {
    SheetBook1->CommitPendingEdit();
    editors_->CloseAll();
    sheet_->Save();
    Paint();
}

// The editors are hidden only when Clear reports that the sheet was cleared.
void TFrm_allput::SpeedButton1Click() {
    if (sheet_->Clear()) editors_->HideAll();
    Paint();
}

// A successful upload closes through accept, which skips the question in reject.
void TFrm_allput::SBtClick() {
    if (upload::Run(ctx_.db, ctx_.ui, ctx_.paths, upload::Kind::StaffRegister, sheet_->CurrentDepNo())) accept();
}

}  // namespace qm
