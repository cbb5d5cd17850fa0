/*
 * Builds the program's main window and wires it to the command object. The constructor creates the
 * progress reporter, an application context that holds it, the form factory and MainCommands. It
 * also routes the commands' callbacks back into the window: a state change reruns ApplyState,
 * status text goes to the status bar, and deferred steps go to the event loop. BuildMenus fills
 * actions_ with every menu item by name, and BuildToolBar then looks those names up to reuse the
 * items as buttons. ApplyState in turn indexes actions_ by name, so it can only run after both
 * builders. The window's close box asks the forms whether the person may leave before the
 * connection is closed.
 */
#include "shell/MainForm.h"

#include "core/app/FormFactory.h"
#include "core/app/Placeholders.h"
#include "core/base/UiService.h"
#include "core/db/DataModule.h"
#include "core/db/Errors.h"
#include "platform/BarProgress.h"
#include "platform/Jpeg.h"
#include "shell/Background.h"
#include "shell/UnitForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

// The client area: the picture stretched over it, the progress bar along its bottom.
class TFrm_main::Background : public QWidget {
public:
    // The picture is decoded once, here; paintEvent falls back to a flat colour whenever the
    // decoded image is null.
    explicit Background(QWidget* parent) : QWidget(parent), picture_(DecodeJpeg(BackgroundJpeg())) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // drawImage with the whole rect scales the picture to the widget's size, so it stretches
        // without keeping its aspect ratio.
        if (picture_.isNull())
            p.fillRect(rect(), QColor(214, 226, 236));
        else
            p.drawImage(rect(), picture_);
    }

private:
    QImage picture_;
};

namespace {

// Tool-bar glyph: a rounded tile with one character.
QIcon Glyph(const QString& ch, const QColor& colour) {
    // Drawn at 64 by 64 and shown at the tool bar's 32 by 32 icon size. The tile is inset 4 pixels
    // on each side (56 square, corner radius 12), and the text box is the same size but 2 pixels
    // higher.
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
    QFont f;
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 2, 56, 56), Qt::AlignCenter, ch);
    return QIcon(pm);
}

}  // namespace

// The order matters: ctx_ holds a reference to *pb_, so pb_ comes first. The factory is built from
// ctx_, so ctx_->forms starts null and is filled in right after.
TFrm_main::TFrm_main(TDataModule1& dm, UiService& ui, AppPaths paths) : dm_(dm), ui_(ui) {
    setWindowTitle(kAppTitle);
    pb_ = std::make_unique<BarProgress>();
    ctx_ =
        std::make_unique<AppContext>(AppContext{dm_.ADOConn, ui_, std::move(paths), state, *pb_, this, nullptr, this});
    forms_ = std::make_unique<FormFactory>(*ctx_);
    ctx_->forms = forms_.get();
    cmd_ = std::make_unique<MainCommands>(*ctx_);
    cmd_->changed = [this] { ApplyState(); };
    cmd_->statusMessage = [this](const QString& t) { statusBar()->showMessage(t, 8000); };
    cmd_->closeWindow = [this] { close(); };
    // The step runs on a later turn of the event loop (a zero-delay single shot), through Guarded
    // with ui_ like every menu command.
    cmd_->afterShown = [this](std::function<void()> step) {
        QTimer::singleShot(0, this, [this, step] { Guarded(ui_, step); });
    };
    // Forms of other subsystems replace these when they register.
    RegisterUnitForm(*forms_, *cmd_);
    RegisterPlaceholders(*forms_);

    auto* bg = new Background(this);
    auto* lay = new QVBoxLayout(bg);
    lay->setContentsMargins(0, 0, 0, 0);
    // The stretch takes all the space above, which keeps the progress bar on the bottom edge.
    lay->addStretch();
    bar_ = new QProgressBar(bg);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(14);
    lay->addWidget(bar_);
    pb_->SetBar(bar_);
    setCentralWidget(bg);

    panel0_ = new QLabel(this);
    panel0_->setMinimumWidth(400);
    panel1_ = new QLabel(this);
    panel1_->setMinimumWidth(50);
    statusBar()->addWidget(panel0_);
    // Stretch factor 1 gives the second panel whatever width the first panel's 400-pixel minimum
    // leaves.
    statusBar()->addWidget(panel1_, 1);

    BuildMenus();
    BuildToolBar();
    // Runs only after both builders, because it reads actions_ entries that BuildMenus and
    // BuildToolBar create.
    ApplyState();
    resize(1024, 700);
}

TFrm_main::~TFrm_main() = default;

// Every action goes into actions_ under its object name; a second Item with the same name replaces
// the map entry. A null menu leaves the placement to the caller (the tool bar, or the menu bar for
// N4).
QAction* TFrm_main::Item(QMenu* menu, const QString& name, const QString& caption, std::function<void()> fn) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, fn = std::move(fn)] { Guarded(ui_, fn); });
    if (menu) menu->addAction(a);
    actions_[name] = a;
    return a;
}

// Wraps the member pointer so it runs on the current cmd_, through the same Guarded path as the
// overload above.
QAction* TFrm_main::Item(QMenu* menu, const QString& name, const QString& caption, void (MainCommands::*fn)()) {
    return Item(menu, name, caption, [this, fn] { (cmd_.get()->*fn)(); });
}

void TFrm_main::BuildMenus() {
    using M = MainCommands;
    QMenuBar* bar = menuBar();

    QMenu* staff = bar->addMenu(QStringLiteral("从业人员管理"));
    // Ctrl+A opens the first menu by making its menu action the menu bar's active one.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), this);
    connect(shortcut, &QShortcut::activated, this, [this, staff] { menuBar()->setActiveAction(staff->menuAction()); });
    Item(staff, QStringLiteral("N56"), QStringLiteral("人员基本情况"), &M::N56Click)->setVisible(false);
    Item(staff, QStringLiteral("N11"), QStringLiteral("单位基本信息"), &M::N11Click);
    Item(staff, QStringLiteral("N50"), QStringLiteral("切换单位"), &M::N50Click)->setVisible(false);
    staff->addSeparator();
    QMenu* initial = staff->addMenu(QStringLiteral("期初人员情况"));
    Item(initial, QStringLiteral("N10"), QStringLiteral("从业人员批量输入"), &M::N10Click);
    Item(initial, QStringLiteral("N13"), QStringLiteral("从业人员个人输入"), &M::N13Click);
    QMenu* initial111 = staff->addMenu(QStringLiteral("年初人员情况111"));
    initial111->menuAction()->setVisible(false);
    Item(initial111, QStringLiteral("N39"), QStringLiteral("从业人员批量输入"), &M::N10Click);
    Item(initial111, QStringLiteral("N40"), QStringLiteral("从业人员个人录入"), &M::N13Click);
    staff->addSeparator();
    Item(staff, QStringLiteral("N16"), QStringLiteral("退出"), &M::N16Click);

    QMenu* wages = bar->addMenu(QStringLiteral("工资录入"));
    // The submenu's own action is stored under N8 (and N2 below), so enabling or disabling that
    // one entry enables or disables the whole menu.
    actions_[QStringLiteral("N8")] = wages->menuAction();
    Item(wages, QStringLiteral("N9"), QStringLiteral("期末从业人员总数设置"), &M::N9Click)->setVisible(false);
    // Names are "N90" followed by the month: k=1 gives "N901", k=12 gives "N9012"; ApplyState
    // looks them up the same way.
    for (int k = 1; k <= 12; ++k)
        Item(wages, QStringLiteral("N90") + QString::number(k), QString::number(k) + QStringLiteral("月工资过录表"),
             [this, k] { cmd_->MonthClick(k); });

    QMenu* sums = bar->addMenu(QStringLiteral("数据汇总"));
    actions_[QStringLiteral("N2")] = sums->menuAction();
    Item(sums, QStringLiteral("N42"), QStringLiteral("年末人才资源情况汇总"), &M::N42Click);
    Item(sums, QStringLiteral("N71"), QStringLiteral("人才资源汇总"), &M::N71Click)->setVisible(false);
    Item(sums, QStringLiteral("N72"), QStringLiteral("按人员分类工资情况汇总"), &M::N72Click);
    Item(sums, QStringLiteral("N73"), QStringLiteral("按人员分类工资情况汇总"), &M::N73Click);
    QMenu* labourQ = sums->addMenu(QStringLiteral("劳动情况基层季报表"));
    labourQ->menuAction()->setVisible(false);
    Item(labourQ, QStringLiteral("N60"), QStringLiteral("期间报表"), &M::N60Click)->setVisible(false);
    static const char16_t* qNames[] = {u"一", u"二", u"三"};
    // The names are "N6" followed by q, giving N61 to N63, and each caption takes its numeral from
    // qNames[q-1]. These items start disabled inside a hidden submenu.
    for (int q = 1; q <= 3; ++q)
        Item(labourQ, QStringLiteral("N6") + QString::number(q),
             QString::fromUtf16(qNames[q - 1]) + QStringLiteral("季度报表"), [this, q] { cmd_->QuarterLabourClick(q); })
            ->setEnabled(false);
    QAction* n59 = Item(sums, QStringLiteral("N59"), QStringLiteral("劳动情况基层年报表"), &M::N59Click);
    n59->setVisible(false);
    n59->setEnabled(false);
    sums->addSeparator();
    QMenu* quarterly = sums->addMenu(QStringLiteral("从业人员及工资总额季报"));
    // Here "N6" is followed by 6+q: q=1 gives "N67" and q=3 gives "N69", so these names differ
    // from N61 to N63 and from the system menu's N6.
    for (int q = 1; q <= 3; ++q)
        Item(quarterly, QStringLiteral("N6") + QString::number(6 + q),
             QString::fromUtf16(qNames[q - 1]) + QStringLiteral("季度"), [this, q] { cmd_->QuarterWageClick(q); });
    Item(sums, QStringLiteral("N66"), QStringLiteral("从业人员及工资总额年报"), &M::N66Click);
    sums->addSeparator();
    Item(sums, QStringLiteral("N14"), QStringLiteral("工资发放清单"), &M::N14Click);
    Item(sums, QStringLiteral("N46"), QStringLiteral("人员名册"), &M::N46Click)->setVisible(false);

    QMenu* sys = bar->addMenu(QStringLiteral("系统管理"));
    Item(sys, QStringLiteral("N70"), QStringLiteral("关于本系统"), &M::N70Click);
    Item(sys, QStringLiteral("N5"), QStringLiteral("填写说明"), &M::N5Click);
    Item(sys, QStringLiteral("N6"), QStringLiteral("系统使用说明"), &M::N6Click);
    sys->addSeparator();
    Item(sys, QStringLiteral("N32"), QStringLiteral("数据库检查"), &M::N32Click)->setVisible(false);
    Item(sys, QStringLiteral("N21"), QStringLiteral("清空月度工资 "), &M::N21Click)->setVisible(false);
    Item(sys, QStringLiteral("N31"), QStringLiteral("清空从业人员"), &M::N31Click)->setVisible(false);
    Item(sys, QStringLiteral("N33"), QStringLiteral("清空月度从业人员"), &M::N33Click)->setVisible(false);
    Item(sys, QStringLiteral("N34"), QStringLiteral("清空期初从业人员"), [this] { cmd_->N34Click(); });
    sys->addSeparator();
    Item(sys, QStringLiteral("N43"), QStringLiteral("初始化系统"), &M::N43Click);
    Item(sys, QStringLiteral("N37"), QStringLiteral("数据备份"), &M::N37Click);
    Item(sys, QStringLiteral("N41"), QStringLiteral("数据还原"), &M::N41Click);
    sys->addSeparator();
    Item(sys, QStringLiteral("N75"), QStringLiteral("导入历史数据[仅Korvath省]"), &M::N75Click);

    QMenu* help = bar->addMenu(QStringLiteral("帮助"));
    help->menuAction()->setVisible(false);
    Item(help, QStringLiteral("N53"), QStringLiteral("帮助"), [] {});
    Item(help, QStringLiteral("N54"), QStringLiteral("关于本系统"), &M::N70Click);

    // A top-level item that acts at once.
    Item(nullptr, QStringLiteral("N4"), QStringLiteral("退出"), &M::N4Click);
    // N4 is built with no menu and then added straight to the menu bar, so it runs as soon as it
    // is clicked.
    bar->addAction(actions_[QStringLiteral("N4")]);
}

void TFrm_main::BuildToolBar() {
    using M = MainCommands;
    QToolBar* tb = addToolBar(QStringLiteral("工具栏"));
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tb->setIconSize(QSize(32, 32));
    tb->toggleViewAction()->setVisible(false);
    // With no context menu and the tool bar's toggle action hidden, the person has no way to hide
    // the tool bar.
    setContextMenuPolicy(Qt::NoContextMenu);

    // A button that runs exactly a menu item's command is that item's action, so the two are one
    // enabled state; the others are actions of their own that ApplyState keeps with their menu.
    struct Button {
        const char* name;
        const char16_t* caption;
        const char16_t* glyph;
        QColor colour;
        // When item is set, fn is ignored and the button shares the menu item's QAction, and with
        // it the enabled state.
        const char* item;            // the menu item the button is, or null
        void (MainCommands::*fn)();  // the command of a button that is no menu item
        bool visible;
    };
    const Button buttons[] = {
        {"ToolN10", u"批量输入", u"批", QColor(64, 120, 180), "N10", nullptr, false},
        {"ToolN13", u"个人输入", u"个", QColor(64, 120, 180), "N13", nullptr, false},
        {"SpeedButton8", u"工资录入", u"录", QColor(46, 125, 96), nullptr, &M::SpeedButton8Click, true},
        {"SpeedButton6", u"人才资源", u"才", QColor(120, 90, 160), "N42", nullptr, false},
        {"SpeedButton5", u"工资情况", u"汇", QColor(40, 110, 170), nullptr, &M::SpeedButton5Click, true},
        {"SpeedButton3", u"季  报", u"季", QColor(196, 120, 40), nullptr, &M::SpeedButton3Click, true},
        {"SpeedButton7", u"年  报", u"年", QColor(176, 70, 60), "N66", nullptr, true},
        {"SpeedButton4", u"退  出", u"退", QColor(110, 110, 110), "N16", nullptr, true},
    };
    for (const Button& b : buttons) {
        const QString name = QString::fromLatin1(b.name), caption = QString::fromUtf16(b.caption);
        // at() expects BuildMenus to have registered the item already; a button with no item gets
        // a fresh action under its own name.
        QAction* a = b.item ? actions_.at(QString::fromLatin1(b.item)) : Item(nullptr, name, caption, b.fn);
        a->setIcon(Glyph(QString::fromUtf16(b.glyph), b.colour));
        QToolButton* w = nullptr;
        if (b.item) {
            // The button's name is registered too, pointing at the shared action, so SpeedButton6
            // and N42 are one QAction, and so are SpeedButton7 and N66.
            actions_[name] = a;
            // The tool button shows iconText, while the menu keeps showing text, so both captions
            // survive on one action.
            a->setIconText(caption);  // the button's caption; the menu keeps the item's
            a->setIconVisibleInMenu(false);
        }
        // Hiding the shared action would hide the menu item as well. The QAction returned by
        // addWidget hides only the holder, which leaves the action visible in its menu.
        if (b.item && !b.visible) {
            // The menu shows the item while the tool bar hides its button: the button sits in a
            // holder of its own, whose visibility is the button's alone.
            w = new QToolButton(tb);
            w->setDefaultAction(a);
            w->setToolButtonStyle(tb->toolButtonStyle());
            w->setIconSize(tb->iconSize());
            tb->addWidget(w)->setVisible(false);
        } else {
            tb->addAction(a);
            // Buttons that are menu items (N66, N16) also set the shared action visible, which
            // here is true.
            a->setVisible(b.visible);
            w = qobject_cast<QToolButton*>(tb->widgetForAction(a));
        }
        if (w) {
            w->setAutoRaise(true);
            w->setMinimumSize(62, 57);
        }
    }
}

void TFrm_main::ApplyState() {
    setWindowTitle(cmd_->caption);
    panel0_->setText(cmd_->panel[0]);
    panel1_->setText(cmd_->panel[1]);
    const MenuFlags& m = cmd_->menus;
    // The flags are indexed by month number 1 to 12, matching the names built in BuildMenus.
    for (int k = 1; k <= 12; ++k) actions_[QStringLiteral("N90") + QString::number(k)]->setEnabled(m.month[size_t(k)]);
    actions_[QStringLiteral("N8")]->setEnabled(m.N8);
    actions_[QStringLiteral("N2")]->setEnabled(m.N2);
    // The tool bar's summaries belong to 数据汇总: without a start-of-period list none runs.
    for (const char* name : {"N42", "N66", "SpeedButton3", "SpeedButton5"})
        actions_[QString::fromLatin1(name)]->setEnabled(m.N2);
    actions_[QStringLiteral("N72")]->setVisible(m.N72);
    actions_[QStringLiteral("N73")]->setVisible(m.N73);
}

QAction* TFrm_main::Action(const QString& name) const {
    // Unlike operator[], which the other methods use, this lookup adds nothing to actions_ and
    // returns null for an unknown name.
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

// Any index other than 0 reads the second panel.
QString TFrm_main::PanelText(int i) const { return i == 0 ? panel0_->text() : panel1_->text(); }

void TFrm_main::ShowStatus(const QString& text) { cmd_->ShowStatus(text); }

void TFrm_main::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // showEvent also fires when the window is shown again, so shown_ limits FormShow to the first
    // show.
    if (shown_) return;  // restoring from minimised shows the window again
    shown_ = true;
    Guarded(ui_, [&] { FormShow(); });
}

void TFrm_main::closeEvent(QCloseEvent* e) {
    // The window's close box asks as 退出 does; after 退出 the question was answered.
    if (!cmd_->leaving && dm_.ADOConn.IsOpen() && !forms().MayLeave()) {
        e->ignore();
        return;
    }
    dm_.ADOConn.Close();
    QMainWindow::closeEvent(e);
}

void TFrm_main::FormShow() { cmd_->FormShow(); }

}  // namespace qm
