/*
 * Builds the wage error list dialog and ties each button and menu entry to an operation of
 * WageErrorList. FormShow sets the caption, loads the rows and shows their count. After a load,
 * save, accept or delete, the count is shown again, and an empty list goes to
 * CloseAndReloadOpener. That method closes a visible dialog, whose done reloads the opener, or
 * reloads directly when the dialog is not shown. closing_ keeps that reload to one run. reject
 * asks MayClose before any close goes ahead.
 */
#include "entry/wage/WageErrorListForm.h"

#include "core/db/Errors.h"
#include "core/sheet/SheetTemplate.h"
#include "entry/EntrySheet.h"
#include "platform/FormPlacement.h"
#include "sheet/SheetView.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qm {

TFrm_wrontWage::TFrm_wrontWage(AppContext& ctx, Month month, QWidget* parent)
    : QDialog(parent), ctx_(ctx), list_(ctx, book_, month) {
    ApplySheetTemplate(book_, QStringLiteral("wagewrong"));
    setWindowTitle(QStringLiteral("错误显示"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 0);
    label1_ = AddTitle(this, root);
    auto* label2 =
        new QLabel(QStringLiteral("注意：请务必改正错误工资数据，或者确认核实型错误，否则将产生错误！"), this);
    QFont nf = label2->font();
    nf.setBold(true);
    label2->setFont(nf);
    label2->setStyleSheet(QStringLiteral("color: red"));
    label2->setFixedWidth(500);
    root->addWidget(label2, 0, Qt::AlignHCenter);

    view_ = NewEntrySheet(book_, this, ctx_.ui);
    root->addWidget(view_, 1);

    auto* buttons = new QHBoxLayout;
    // Every button hands its member slot to AddGuardedButton together with the UI service.
    auto add = [&](const QString& text, auto slot) { AddGuardedButton(this, buttons, ctx_.ui, text, slot); };
    add(QStringLiteral("工资审核性错误 [确认]    "), &TFrm_wrontWage::Button1Click);
    add(QStringLiteral("导出名单"), &TFrm_wrontWage::BitBtn1Click);
    add(QStringLiteral("检查/合计/保存   "), &TFrm_wrontWage::B1Click);
    buttons->addStretch(1);
    add(QStringLiteral("取消"), &TFrm_wrontWage::BitBtn2Click);
    root->addLayout(buttons);

    sb_ = new QStatusBar(this);
    sb_->setSizeGripEnabled(false);
    sbCount_ = new QLabel(this);
    sb_->addWidget(sbCount_, 1);
    root->addWidget(sb_);

    // Left and right clicks both store the row in WageErrorRow, which N1Click deletes.
    connect(view_, &SheetView::Click, this, [this](int r, int) { WageErrorRow = r; });
    connect(view_, &SheetView::RClick, this, [this](int r, int) {
        WageErrorRow = r;
        // The menu is rebuilt on the stack for each right click and runs modally at the cursor, so
        // its actions and their connections go with it.
        QMenu menu(this);
        auto item = [&](const QString& text, auto fn) {
            connect(menu.addAction(text), &QAction::triggered, this, [this, fn] { Guarded(ctx_.ui, fn); });
        };
        item(QStringLiteral("删除"), [this] { N1Click(); });
        menu.addSeparator();
        item(QStringLiteral("复制"), [this] { view_->Edit(SheetView::EditOp::Copy); });
        item(QStringLiteral("粘帖"), [this] { view_->Edit(SheetView::EditOp::Paste); });
        item(QStringLiteral("剪贴"), [this] { view_->Edit(SheetView::EditOp::Cut); });
        menu.exec(QCursor::pos());
    });
    resize(748, 560);
    PlaceWhenShown(this);
}

void TFrm_wrontWage::ShowModal() {
    // A zero count means FormShow has already reloaded the opener while the dialog was hidden, so
    // exec is skipped.
    if (FormShow() == 0) return;  // nothing to correct: the opener was reloaded
    exec();
}

void TFrm_wrontWage::ShowModeless(std::unique_ptr<IForm> self) {
    setAttribute(Qt::WA_DeleteOnClose);
    (void)self.release();
    if (FormShow() == 0) {
        // A dialog that was never shown gets no close, so deleteLater frees it instead.
        deleteLater();
        return;
    }
    show();
}

int TFrm_wrontWage::FormShow() {
    const QString caption = WageErrorCaption(list_.Month());
    setWindowTitle(caption);
    label1_->setText(caption);
    const int n = list_.Load();
    sbCount_->setText(WageErrorCountText(n));
    if (n == 0) CloseAndReloadOpener();
    return n;
}

void TFrm_wrontWage::CloseAndReloadOpener() {
    // close sends a close event, which goes through reject and MayClose before done runs the
    // reload.
    if (isVisible())
        close();  // done() reloads the opener
    else
        ReloadOpenerOnce();
}

void TFrm_wrontWage::ReloadOpenerOnce() {
    // With closing_ set, a later done, for example after a direct reload, does not reload again.
    if (closing_) return;
    closing_ = true;
    if (reloadOpener_) reloadOpener_();
}

void TFrm_wrontWage::reject() {
    view_->CommitPendingEdit();
    if (!list_.Edits().MayClose(ctx_.ui)) return;
    QDialog::reject();
}

void TFrm_wrontWage::done(int r) {
    // However the list closes (取消, the window's close box, no rows left), the sheet reloads.
    ReloadOpenerOnce();
    QDialog::done(r);
}

void TFrm_wrontWage::B1Click() {
    view_->CommitPendingEdit();
    // A refused run may have shown the stored rows again, at the person's word.
    list_.Save();
    sbCount_->setText(WageErrorCountText(list_.Count()));
    if (list_.Count() == 0) CloseAndReloadOpener();
}

void TFrm_wrontWage::Button1Click() {
    view_->CommitPendingEdit();
    list_.Accept();
    sbCount_->setText(WageErrorCountText(list_.Count()));
    if (list_.Count() == 0) CloseAndReloadOpener();
}

void TFrm_wrontWage::N1Click() {
    view_->CommitPendingEdit();
    // WageErrorRow starts at 0 and holds the last clicked row, whichever button was used.
    list_.DeleteRow(WageErrorRow);
    sbCount_->setText(WageErrorCountText(list_.Count()));
    if (list_.Count() == 0) CloseAndReloadOpener();
}

void TFrm_wrontWage::BitBtn1Click() {
    view_->CommitPendingEdit();
    list_.Export();
}

// 取消 closes through the same path as an emptied list, so it also passes MayClose when the dialog
// is visible.
void TFrm_wrontWage::BitBtn2Click() { CloseAndReloadOpener(); }

}  // namespace qm
