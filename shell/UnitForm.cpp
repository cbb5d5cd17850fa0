/*
 * Builds the dialog for the reporting unit: a name box, nine one-character code boxes, and three
 * radio groups (organ or enterprise, a class with a contracting combo, newly founded with a month
 * combo). It then loads the stored unit into these controls. FormShow fills them from unit::Load,
 * keeps the record in opened_ and snapshots Choice into shown_. DClick hands the current Choice
 * and opened_ to unit::Save and accepts only on Saved. reject compares Choice with shown_ to
 * decide whether to ask before discarding. User clicks, code edits and the OK button run inside
 * Guarded with the UI service, and loading a unit updates the main window's class panel through
 * main_.
 */
#include "shell/UnitForm.h"

#include "core/app/MainCommands.h"
#include "core/base/AppContext.h"
#include "core/base/UiService.h"
#include "core/db/Errors.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm {

namespace {

// Creates a titled box whose radio buttons fill a grid row by row, with the given column count,
// each button's id being its index in items. The button group is returned through the reference
// and is parented to the box. Example: three items in three columns fill row 0 and leave row 1
// free for an extra widget.
QGroupBox* RadioGroup(QWidget* parent, const QString& title, const QStringList& items, int columns,
                      QButtonGroup*& group) {
    auto* box = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(box);
    group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        // Row i / columns, column i % columns: with two items in two columns, item 1 lands at row
        // 0, column 1.
        grid->addWidget(b, i / columns, i % columns);
    }
    return box;
}

}  // namespace

TFrm_dep::TFrm_dep(AppContext& ctx, MainCommands& main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ctx_(ctx),
      main_(main) {
    setWindowTitle(QStringLiteral("单位信息"));
    // Left off until ShowModeless turns it on, so a modal run stays owned and freed by whoever
    // created the form.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(18, 16, 18, 14);
    top->setSpacing(10);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->addWidget(new QLabel(QStringLiteral("单位名称："), this), 0, 0, Qt::AlignRight);
    Edit1 = new QLineEdit(this);
    Edit1->setMinimumWidth(330);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("组织机构代码："), this), 1, 0, Qt::AlignRight);
    auto* codeRow = new QHBoxLayout;
    codeRow->setSpacing(4);
    // One box per code character, each limited to one character and named Edit2 to Edit10; this
    // dialog's eventFilter watches their focus and mouse events.
    for (int i = 0; i < 9; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(i + 2));
        e->setMaxLength(1);
        e->setFixedWidth(30);
        e->setAlignment(Qt::AlignCenter);
        e->installEventFilter(this);
        // Every text change, whether typed or set by FormShow, reaches CodeChange with its own
        // box.
        connect(e, &QLineEdit::textChanged, this, [this, e] { CodeChange(e); });
        Code[i] = e;
        codeRow->addWidget(e);
    }
    codeRow->addStretch();
    fields->addLayout(codeRow, 1, 1);
    top->addLayout(fields);

    top->addWidget(RadioGroup(this, QStringLiteral("单位属性"),
                              {QStringLiteral("机关单位"), QStringLiteral("企业事业单位")}, 2, rg_));
    auto* typeBox = RadioGroup(
        this, QStringLiteral("类型"),
        {QStringLiteral("其他"), QStringLiteral("资质建筑业单位"), QStringLiteral("规模以上工业单位")}, 3, rg2_);
    // The contracting combo goes under the class group at row 1, spanning columns 1 and 2 below
    // the construction option. It starts disabled because the default class is the first option.
    Cb1 = new QComboBox(typeBox);
    Cb1->addItems({unit::kGeneralContract, unit::kLabourSubcontract});
    Cb1->setEnabled(false);
    static_cast<QGridLayout*>(typeBox->layout())->addWidget(Cb1, 1, 1, 1, 2);
    top->addWidget(typeBox);

    // Three columns for two buttons leave row 0, column 2 free for the month combo.
    auto* newBox =
        RadioGroup(this, QStringLiteral("新创办单位"), {QStringLiteral("否"), QStringLiteral("是")}, 3, rg3_);
    DateCb = new QComboBox(newBox);
    for (int m = 1; m <= 12; ++m) DateCb->addItem(QString::number(m) + QStringLiteral("月创办"));
    DateCb->setPlaceholderText(QStringLiteral("创办月份"));
    // Index -1 shows the placeholder, so no month is chosen until one is picked, and Choice
    // reports -1 meanwhile.
    DateCb->setCurrentIndex(-1);
    DateCb->setEnabled(false);
    static_cast<QGridLayout*>(newBox->layout())->addWidget(DateCb, 0, 2);
    top->addWidget(newBox);

    // The defaults are enterprise, first class, not new; both combos are already disabled to
    // match.
    rg_->button(1)->setChecked(true);
    rg2_->button(0)->setChecked(true);
    rg3_->button(0)->setChecked(true);
    // Connected after the defaults are set; idClicked comes only from user clicks, so setChecked
    // here and in FormShow never runs these handlers.
    connect(rg_, &QButtonGroup::idClicked, this, [this] { Guarded(ctx_.ui, [this] { RGClick(); }); });
    connect(rg2_, &QButtonGroup::idClicked, this, [this] { Guarded(ctx_.ui, [this] { RG2Click(); }); });
    connect(rg3_, &QButtonGroup::idClicked, this, [this] { Guarded(ctx_.ui, [this] { Rg3Click(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    D = new QPushButton(QStringLiteral("确 定"), this);
    BitBtn2 = new QPushButton(QStringLiteral("取 消"), this);
    for (QPushButton* b : {D, BitBtn2}) {
        // With auto-default off, Enter never presses a button implicitly; keyPressEvent decides
        // what Enter does.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    top->addLayout(buttons);
    connect(D, &QPushButton::clicked, this, [this] { Guarded(ctx_.ui, [this] { DClick(); }); });
    // Cancel goes through the overridden reject, so it gets the unsaved-changes prompt.
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_dep::reject);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    shown_ = Choice();  // no unit stored: the defaults
}

// FormShow runs before exec, so the controls hold the stored unit when the dialog appears.
void TFrm_dep::ShowModal() {
    Guarded(ctx_.ui, [this] { FormShow(); });
    exec();
}

// Ownership passes from the unique_ptr to Qt: the pointer is released and WA_DeleteOnClose deletes
// the dialog when it closes.
void TFrm_dep::ShowModeless(std::unique_ptr<IForm> self) {
    self.release();  // the dialog frees itself when it closes
    setAttribute(Qt::WA_DeleteOnClose, true);
    Guarded(ctx_.ui, [this] { FormShow(); });
    show();
}

// Ids are the item indexes given in RadioGroup; checkedId gives -1 while no button is checked.
int TFrm_dep::RG() const { return rg_->checkedId(); }
int TFrm_dep::RG2() const { return rg2_->checkedId(); }
int TFrm_dep::Rg3() const { return rg3_->checkedId(); }

// i must be an id of the group: 0 or 1 for RG and Rg3, 0 to 2 for RG2. Unlike a user click, the
// handler runs directly rather than through Guarded.
void TFrm_dep::SetRG(int i) {
    rg_->button(i)->setChecked(true);
    RGClick();
}
void TFrm_dep::SetRG2(int i) {
    rg2_->button(i)->setChecked(true);
    RG2Click();
}
void TFrm_dep::SetRg3(int i) {
    rg3_->button(i)->setChecked(true);
    Rg3Click();
}

void TFrm_dep::FormShow() {
    // opened_ is what DClick later passes to Save. With no stored unit, every control keeps its
    // constructor default and shown_ keeps the constructor's snapshot.
    opened_ = unit::Load(ctx_.db);
    const std::optional<UnitRecord>& r = opened_;
    if (!r) return;  // the controls keep their defaults
    Edit1->setText(r->DepName);
    // mid(i, 1) is empty past the end, so a code shorter than nine characters leaves the trailing
    // boxes blank; each setText runs CodeChange.
    for (int i = 0; i < 9; ++i) Code[i]->setText(r->DepNo.mid(i, 1));
    // The status bar's class panel follows the stored unit as it is loaded ("否" leaves it).
    const UnitClass cls = r->DepClass;
    // An organ sends its own status text here. An enterprise sends none at this point, leaving the
    // panel to the class branches below.
    if (cls.IsOrgan()) {
        rg_->button(0)->setChecked(true);
        main_.ShowUnitClass(cls.StatusText());
    } else {
        rg_->button(1)->setChecked(true);
    }
    using K = UnitClass::Kind;
    if (cls.kind() == K::Other) {
        rg2_->button(0)->setChecked(true);
        Cb1->setCurrentIndex(0);
        Cb1->setEnabled(false);
    } else if (cls.kind() == K::AboveSize) {
        Cb1->setCurrentIndex(1);
        rg2_->button(2)->setChecked(true);
        Cb1->setEnabled(false);
        main_.ShowUnitClass(UnitClass(false, K::AboveSize).StatusText());
    } else {
        // A construction unit; an unknown class is shown as one with labour subcontracting.
        Cb1->setEnabled(true);
        rg2_->button(1)->setChecked(true);
        const bool general = cls.kind() == K::GeneralContract;
        // Example: GeneralContract selects combo item 0; LabourSubcontract or any other kind
        // selects item 1.
        Cb1->setCurrentIndex(general ? 0 : 1);
        main_.ShowUnitClass(UnitClass(false, general ? K::GeneralContract : K::LabourSubcontract).StatusText());
    }
    // Yes is checked when the record has a month before, or when the month is not valid. The combo
    // then takes that month's Number() as its index, or -1 (the placeholder) when there is none.
    if (r->CreateMon.before || !r->CreateMon.valid) {
        rg3_->button(1)->setChecked(true);
        DateCb->setEnabled(true);
        DateCb->setCurrentIndex(r->CreateMon.before ? r->CreateMon.before->Number() : -1);
    } else {
        rg3_->button(0)->setChecked(true);
        DateCb->setEnabled(false);
    }
    // Taken after every control is set, so the loaded values count as unchanged when reject
    // compares.
    shown_ = Choice();
}

// Raw control state with nothing validated: the radio values are checkedId (-1 if none), and
// dateIndex is -1 while no month is picked.
UnitChoice TFrm_dep::Choice() const {
    UnitChoice c;
    c.name = Edit1->text();
    for (int i = 0; i < 9; ++i) c.codeBoxes[i] = Code[i]->text();
    c.rg = RG();
    c.rg2 = RG2();
    c.cb1Text = Cb1->currentText();
    c.rg3 = Rg3();
    c.dateIndex = DateCb->currentIndex();
    return c;
}

void TFrm_dep::DClick() {
    // Save does the checking and the messages. Only Saved closes the dialog, through accept, which
    // skips reject's prompt. Any other result leaves the input in place.
    if (unit::Save(ctx_, main_, Choice(), opened_) == unit::SaveResult::Saved) accept();
}

void TFrm_dep::reject() {
    // Every way of closing but a save comes here: what was typed is given up only on Yes.
    if (Choice() != shown_ && !ctx_.ui.AskYesNoDefaultNo(unit::kCloseUnsaved)) return;
    QDialog::reject();
}

void TFrm_dep::RGClick() {
    // Choosing organ resets class to Other and founding to No through their setters, so both
    // combos are disabled as well.
    if (RG() == 0) {
        SetRG2(0);
        SetRg3(0);
    }
}

void TFrm_dep::RG2Click() {
    // An organ cannot take the construction or above-size class: a message is shown and Other is
    // rechecked. The branch below then sees RG2 as 0 and disables the combo.
    if (RG() == 0 && RG2() == 1) {
        ctx_.ui.Plain(QStringLiteral("机关单位，不可能是资质建筑业单位！"));
        rg2_->button(0)->setChecked(true);
    } else if (RG() == 0 && RG2() == 2) {
        ctx_.ui.Plain(QStringLiteral("机关单位，不可能是规模以上工业单位！"));
        rg2_->button(0)->setChecked(true);
    }
    if (RG2() == 1) {
        Cb1->setEnabled(true);
        // Entering construction resets the combo to its first item, general contracting.
        Cb1->setCurrentIndex(0);
    } else {
        Cb1->setEnabled(false);
    }
}

// The month combo is enabled only for Yes; its index is kept while it is disabled.
void TFrm_dep::Rg3Click() { DateCb->setEnabled(Rg3() == 1); }

void TFrm_dep::CodeChange(QLineEdit* box) {
    Guarded(ctx_.ui, [&] {
        const QString t = box->text().trimmed();
        bool lower = false;
        for (QChar c : t) {
            // A character rejected by unit::IsCodeChar shows a message and calls Abort within
            // Guarded.
            if (!unit::IsCodeChar(c)) {
                ctx_.ui.Info(QStringLiteral("非法字符"));
                Abort();
            }
            if (c.isLower()) lower = true;
        }
        if (lower) {
            box->setText(t.toUpper());  // this handler runs again and moves on
        } else if (t.size() == 1 && box->hasFocus()) {
            focusNextChild();
        }
    });
}

// Installed only on the code boxes. FocusIn selects at once. A mouse release selects only in a box
// that already has focus, which covers the click that gave it focus.
bool TFrm_dep::eventFilter(QObject* watched, QEvent* e) {
    // A click in a code box selects its character, so typing replaces it.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (auto* box = qobject_cast<QLineEdit*>(watched); box && box->hasFocus()) box->selectAll();
    } else if (e->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) box->selectAll();
    }
    // Nothing is consumed here; every event still goes on to its box.
    return QDialog::eventFilter(watched, e);
}

void TFrm_dep::keyPressEvent(QKeyEvent* e) {
    // Enter moves on as Tab does, except on a button, which it presses.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(focusWidget())) {
        focusNextChild();
        // Accepting the event keeps it from QDialog's own Enter handling.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Registered under the class name. The lambda captures main by reference, so that MainCommands
// must outlive the factory; ParentOf picks the parent from the context and args.
void RegisterUnitForm(FormFactory& forms, MainCommands& main) {
    forms.Register(QStringLiteral("TFrm_dep"),
                   [&main](AppContext& ctx, const FormArgs& args) -> std::unique_ptr<IForm> {
                       return std::make_unique<TFrm_dep>(ctx, main, ParentOf(ctx, args));
                   });
}

}  // namespace qm
