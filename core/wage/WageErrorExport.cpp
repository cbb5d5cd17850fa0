/*
 * Writes a month's list of number and name pairs to a workbook in the error folder, named after
 * the month, then tells the person where it went and opens that folder. Each pair fills one row
 * from sheet row 2, under a title merged across row 1. A workbook error resets the progress,
 * reports the file as not saved and returns false.
 */
#include "core/wage/WageErrorExport.h"

#include "core/base/Progress.h"
#include "core/base/UiService.h"
#include "core/files/XlsxWriter.h"
#include "core/wage/WageAudit.h"

#include <QDir>

#include <optional>

namespace qm {

QString WageErrorFileName(Month month) { return month.Text() + QStringLiteral("月错误名单.xlsx"); }

QString WageErrorFilePath(const AppPaths& paths, Month month) {
    return paths.Error() + QLatin1Char('/') + WageErrorFileName(month);
}

bool ExportWageErrorWorkbook(UiService& ui, Progress& pb, const AppPaths& paths, Month month,
                             const std::vector<std::pair<QString, QString>>& rows) {
    const QString folder = paths.Error() + QLatin1Char('/');
    QDir().mkpath(paths.Error());  // a failure here shows as the save failing below
    pb.SetPosition(0);
    std::optional<xlsx::Workbook> wb;
    try {
        // Created inside the try, so a failure to open the file is reported like any later write
        // error.
        wb.emplace(WageErrorFilePath(paths, month));
        // Every cell is text, so staff numbers keep their leading zeros.
        xlsx::Sheet& s = wb->AddSheet(kWageErrorSheetName);
        s.Columns(1, 2, -1, xlsx::CellFormat::Text());
        xlsx::CellFormat cell = xlsx::CellFormat::Text();
        cell.fontSize = 10;
        cell.align = xlsx::Align::Center;  // the original's horizontal alignment 3
        const int n = int(rows.size());
        for (int r = 0; r < n; ++r) {
            // Row 1 is left for the merged title, so pair r goes to sheet row r + 2.
            s.Text(r + 2, 1, RtlTrim(rows[size_t(r)].first), cell);
            s.Text(r + 2, 2, RtlTrim(rows[size_t(r)].second), cell);
            // Progress moves only every 1024 rows: for n = 4096, r = 2048 sets 50.
            if ((r & 1023) == 0) pb.SetPosition(r * 100 / n);
        }
        xlsx::CellFormat title = xlsx::CellFormat::Text();
        title.align = xlsx::Align::Center;
        s.Merge(1, 1, 1, 2, QStringLiteral("未输入名单"), title);
        wb->Close();
    } catch (const xlsx::Error& e) {
        pb.SetPosition(0);
        xlsx::TellNotSaved(ui, WageErrorFilePath(paths, month), e);
        return false;
    }
    ui.Info(QStringLiteral("你导出到'") + folder + QStringLiteral("'里,文件名为:") + WageErrorFileName(month));
    ui.OpenFolder(folder);
    // Full progress is shown, then cleared for the next task.
    pb.SetPosition(100);
    pb.SetPosition(0);
    return true;
}

}  // namespace qm
