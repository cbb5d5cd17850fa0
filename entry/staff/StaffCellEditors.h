#pragma once
// The editors over a staff sheet's cells, one set for the three staff sheets (the batch sheet,
// a month's list and the staff error list): the name edit over column 1, the year and month
// boxes over column 6, and the eight drop-down lists drawn on the sheet for the coded columns.
//
// An editor writes only into the cell it was opened on, and only what the person confirmed:
// - it opens on the cell's value (the date boxes on the cell's year and month; an empty or
//   unreadable date on the first month of the preselected year);
// - the name edit writes its text when it is left (Enter, Tab, a click elsewhere), Esc drops it;
// - the date boxes write when a month is picked from the month box's open list, or on Enter or
//   Tab on the month box after a box was changed; the arrows, the wheel and typed digits change
//   the boxes only; Esc, a click elsewhere or another window closes them and the cell keeps its
//   date. Enter or Tab on the year goes on to the month, Shift+Tab on the month back;
// - a double-click on any cell closes every open editor first;
// - an open editor moves with its cell when the sheet scrolls, hidden while the cell is out of
//   sight.
// The sheets differ only in the options below.

#include "core/base/UnitClass.h"
#include "sheet/SheetView.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QWidget;

namespace qm {

class TSheetBook;
struct CodeLists;

struct StaffEditorOptions {
    int firstYear = 1932;  // the year box's first and last year
    int lastYear = 1993;
    int selectedYear = 1942;  // the year shown on a cell without a readable date
    bool padMonths = true;    // months "01".."12", or "1".."12"
    int col5Span = 3;         // rows below the cell the YorN list covers for column 5
};

// The list objects in the order their ids are kept.
inline constexpr int kStaffObjectCount = 8;
extern const char* const kStaffObjectNames[kStaffObjectCount];  // sexCom, YorN, XL, GW, ZC, JN, Role, Sg

class StaffCellEditors : public QObject {
    Q_OBJECT
public:
    StaffCellEditors(TSheetBook& book, SheetView& view, StaffEditorOptions options, QObject* parent = nullptr);
    ~StaffCellEditors() override;

    // Looks the eight list objects up by name and hides them.
    void LookupObjects();
    void HideObjects();
    // Closes every editor writing nothing: the sheet is reloaded, cleared or saved from what it shows.
    void HideAll();
    // Closes every editor as leaving it does: the name edit writes its text, the date boxes and
    // the lists write nothing.
    void CloseAll();
    // Items of XL, GW, ZC, JN, Sg and Role from the code lists; the years of the year box.
    void FillLists(const CodeLists& codes);
    void FillYears();

    // A double-click on a cell: closes the open editors, records the cell and opens the column's
    // editor. `guishang` widens column 14's list over the hidden columns 15..17.
    void DblClick(int row, int col, bool guishang);
    // The name edit is left: its text goes into its cell; the edit is hidden and emptied.
    void NameExit();
    // A month was picked: the date boxes' cell := year + "-" + month; both boxes close, the
    // sheet takes the keys.
    void DT2Change();

    // The cell last double-clicked; an open editor writes into the cell it was opened on.
    int EditCellRow = 0;
    int EditCellCol = 0;
    std::array<int, kStaffObjectCount> SheetObjectIds{};

    QLineEdit* Name = nullptr;
    QComboBox* DT1 = nullptr;
    QComboBox* DT2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Open { None, Name, Dates };
    void ShowList(int index, int row, int col, int x2, int y2);
    void OpenName(int row, int col);
    void OpenDates(int row, int col);
    // What the person confirmed, into the cell the open editor was opened on.
    void Write(const QString& text);
    // The open editor over its cell, or hidden while the cell is out of sight.
    void Follow();
    bool DatesChanged() const;
    // Closes the date boxes, writing their date when `write`; the sheet takes the keys and moves by `step`.
    void CloseDates(bool write, std::optional<SheetView::Step> step);
    bool DateKey(const QObject* watched, const QKeyEvent& key);
    void SetYear(int year);
    void DropExtraYear();

    TSheetBook& book_;
    SheetView& view_;
    StaffEditorOptions opt_;
    Open open_ = Open::None;
    int row_ = 0, col_ = 0;                   // the cell the open editor writes into
    int openedYear_ = -1, openedMonth_ = -1;  // the boxes' items as they opened
    int extraYear_ = -1;                      // a stored year outside the list, shown for this opening
    bool parked_ = false;                     // hidden while its cell is out of sight
    bool parking_ = false;                    // the focus leaves a hidden editor: it stays open
};

// The width a sheet view needs to show every shown column, and never less than `least`.
int StaffSheetWidth(const TSheetBook& book, const QWidget& view, int least);
// Makes `form` as wide as its layout's margins around a sheet of `sheetWidth` (at least
// `least`), narrower as well as wider: the layout takes the new sheet width first, so a
// window that showed a wider sheet keeps no band beside a narrower one.
void FitWidthToSheet(QWidget* form, int sheetWidth, int least = 0);

// The staff sheets' mouse and keys: a double click goes to `dblClick`, a right click opens
// `menu`, and a paste by a key (Ctrl+V, Shift+Insert) is followed by the paste rule of the
// unit's class at that moment.
void ConnectStaffSheet(QWidget* form, SheetView& view, QMenu* menu, TSheetBook& book, const UnitClass& cls,
                       std::function<void(int row, int col)> dblClick);

}  // namespace qm
