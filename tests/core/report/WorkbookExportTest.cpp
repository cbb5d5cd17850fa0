// The workbook export engine: the model it builds from a layout and a sheet, the file it
// writes, its messages, and printing.

#include "core/base/Progress.h"
#include "core/base/ScriptedUiService.h"
#include "core/report/WorkbookExport.h"
#include "core/sheet/SheetBook.h"
#include "tests/core/files/FullDisk.h"
#include "tests/core/files/XlsxZipTest.h"
#include "tests/support/TempBase.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qm;
using namespace qm::report;

namespace {

// A sheet of three rows and a layout that copies it two rows down, with a title, a merge
// over copied cells, head lines and borders.
class WorkbookExportTest : public ::testing::Test {
protected:
    // Sheet rows 1 to 3 are copied with rowOffset 2, so row 1 lands on workbook row 3, row 2 on
    // row 4 and row 3 on row 5. Row 3's leading and inner blanks must survive unchanged.
    void SetUp() override {
        sheet.SetCellText(1, 1, QStringLiteral("指标名称"));
        sheet.SetCellText(1, 2, QStringLiteral("1-本季"));
        sheet.SetCellText(2, 1, QStringLiteral("从业人员"));
        sheet.SetCellText(2, 2, QStringLiteral("01"));
        sheet.SetCellText(3, 1, QStringLiteral("  工资总额     (千元)"));
        sheet.SetCellText(3, 2, QStringLiteral("本季"));

        layout.stem = QStringLiteral("测试表_(一季度)");
        layout.sheetName = QStringLiteral("基础定期报表");
        layout.firstRow = 1;
        layout.lastRow = 3;
        layout.firstCol = 1;
        layout.lastCol = 2;
        layout.rowOffset = 2;
        layout.progressDivisor = 3;
        layout.columnWidths = {30, 6.5};
        // Read by the tests as first row, last row and height: rows 3 to 5 get 13, and row 6 gets
        // 0, which hides it.
        layout.rowHeights = {{3, 5, 13}, {6, 6, 0}};
        layout.centredColumns = {2};
        // The title is merged over A1:B1. Its font name and centring are not set here, so the
        // model supplies them.
        layout.titleRange = QStringLiteral("A1:B1");
        layout.titleText = QStringLiteral("(二)基层定报表式");
        FixedBlock merge;  // a merge over two copied cells, then a text of its own
        merge.range = QStringLiteral("A5:B5");
        merge.merge = true;
        layout.blocks.push_back(merge);
        FixedBlock keep;  // a merge without text keeps the copied top-left value
        keep.range = QStringLiteral("A4:B4");
        keep.merge = true;
        layout.blocks.push_back(keep);
        FixedBlock head;
        head.range = QStringLiteral("B2");
        head.text = QStringLiteral("(一季度)");
        head.fontSize = 10;
        head.align = HAlign::Center;
        layout.blocks.push_back(head);
        // Every cell in A3:B5 gets thin lines on all sides. bottomEdges set only the bottom line
        // of their ranges.
        layout.allLines = {QStringLiteral("A3:B5")};
        layout.bottomEdges = {{QStringLiteral("A2:B2"), kThick}, {QStringLiteral("A5:B5"), kThin}};
        // Margins are given in points. Left and right stay unset.
        layout.margins.top = 25;
        layout.margins.bottom = 10;
        layout.landscape = true;
    }

    // Workbook location built from the base's folders and the stem. Messages and reads in every
    // test compare against it.
    QString Path() const { return WorkbookPath(base.paths(), layout.stem); }

    test::TempBase base;
    TSheetBook sheet;
    ExportLayout layout;
    ScriptedUiService ui;
    MemoryProgress pb;
};

}  // namespace

// Model coordinates are (row, column) from 1, after the two-row offset.
TEST_F(WorkbookExportTest, TheModelCopiesTheSheetThenMergesKeepingTheTopLeftValue) {
    const WorkbookModel m = BuildWorkbook(layout, sheet);
    EXPECT_EQ(m.sheetName, QStringLiteral("基础定期报表"));
    EXPECT_EQ(m.Text(3, 1), QStringLiteral("指标名称"));
    // A4:B4 merged: "从业人员" stays, "01" is gone; A5:B5 likewise.
    EXPECT_EQ(m.Text(4, 1), QStringLiteral("从业人员"));
    EXPECT_FALSE(m.HasText(4, 2));
    EXPECT_EQ(m.Text(5, 1), QStringLiteral("  工资总额     (千元)"));
    EXPECT_FALSE(m.HasText(5, 2));
    // The head block at B2 carries text without merging, so only three merges exist.
    EXPECT_EQ(m.Merges().size(), 3u);  // title, A5:B5, A4:B4
    ASSERT_NE(m.MergeAt(1, 2), nullptr);
    EXPECT_EQ(*m.MergeAt(1, 2), A1(QStringLiteral("A1:B1")));
    EXPECT_EQ(m.Text(1, 1), QStringLiteral("(二)基层定报表式"));
    EXPECT_EQ(m.Find(1, 1)->fontName, QStringLiteral("黑体"));
    EXPECT_EQ(m.Find(1, 1)->align, HAlign::Center);
    EXPECT_EQ(m.Text(2, 2), QStringLiteral("(一季度)"));
    EXPECT_EQ(m.Find(2, 2)->fontSize, 10);
    // Copied cells wrap; column 2 is centred, column 1 is not.
    EXPECT_TRUE(m.Find(3, 1)->wrap);
    EXPECT_EQ(m.Find(3, 2)->align, HAlign::Center);
    EXPECT_EQ(m.Find(3, 1)->align, HAlign::General);
}

// A4 lies inside the all-lines range, so its top, left and right are all thin. A2 lies outside it,
// so its left stays 0 and its bottom comes from bottomEdges alone.
TEST_F(WorkbookExportTest, BordersWidthsHeightsAndPageSetup) {
    const WorkbookModel m = BuildWorkbook(layout, sheet);
    const XCell* inner = m.Find(4, 1);
    EXPECT_EQ(inner->top, kThin);
    EXPECT_EQ(inner->left, kThin);
    EXPECT_EQ(inner->right, kThin);
    EXPECT_EQ(m.Find(2, 1)->bottom, kThick);  // the heavy line under the head lines
    EXPECT_EQ(m.Find(5, 2)->bottom, kThin);
    EXPECT_EQ(m.Find(2, 1)->left, 0);
    EXPECT_EQ(*m.ColumnWidth(2), 6.5);
    EXPECT_EQ(*m.RowHeight(4), 13);
    EXPECT_TRUE(m.RowHidden(6));  // height 0 hides the row
    EXPECT_FALSE(m.RowHidden(4));
    EXPECT_TRUE(m.landscape);
    const auto in = m.MarginInches();
    // 25 points / 72 = 0.3472 inches and 10 / 72 = 0.1389. An unset margin reads as -1.
    EXPECT_NEAR(in.top, 0.347, 0.0005);  // 25 points
    EXPECT_NEAR(in.bottom, 0.139, 0.0005);
    EXPECT_EQ(in.left, -1);  // unset: the default
    EXPECT_EQ(in.right, -1);
}

TEST_F(WorkbookExportTest, TheFileHoldsEveryValueAsTextUnderTheSheetsName) {
    ASSERT_TRUE(ExportWorkbook(ui, pb, base.paths(), layout, sheet));
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // An xlsx file is a zip archive, whose first bytes are "PK".
    EXPECT_EQ(f.read(2), QByteArray("PK"));
    f.close();
    const test::XlsxSheet x = test::ReadXlsxSheet(Path());
    ASSERT_TRUE(x.ok);
    EXPECT_EQ(x.name, QStringLiteral("基础定期报表"));
    EXPECT_EQ(x.cells.value("A3"), QStringLiteral("指标名称"));
    EXPECT_EQ(x.cells.value("B3"), QStringLiteral("1-本季"));
    // Format "@" is the text format, so the cells are not read back as numbers.
    EXPECT_EQ(x.StyleOf("B3").numFmt, "@");
    EXPECT_EQ(x.cells.value("A4"), QStringLiteral("从业人员"));
    // The A4:B4 merge dropped B4's value, so the file has no B4 cell.
    EXPECT_FALSE(x.cells.contains("B4"));
    EXPECT_EQ(x.StyleOf("A3").numFmt, "@");
    EXPECT_TRUE(x.merges.contains("A1:B1"));
    EXPECT_TRUE(x.merges.contains("A4:B4"));
    EXPECT_EQ(x.StyleOf("B2").fontSize, 10);
    EXPECT_EQ(x.StyleOf("B2").align, "center");
    // "01" stays a string: it reaches the file as shared text, not as the number 1.
    layout.blocks.clear();
    ASSERT_TRUE(ExportWorkbook(ui, pb, base.paths(), layout, sheet));
    const test::XlsxSheet y = test::ReadXlsxSheet(Path());
    EXPECT_EQ(y.cells.value("B4"), QStringLiteral("01"));
    EXPECT_EQ(y.StyleOf("B4").numFmt, "@");
    // The raw sheet XML is read to check the page setup: landscape and a top margin starting 0.34,
    // matching the 0.347 inches of the model.
    const auto zip = test::ReadZip(Path());
    const QByteArray xml = zip.at(QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(xml.contains("<c r=\"B4\" s=")) << xml.constData();
    EXPECT_TRUE(xml.contains("landscape"));
    EXPECT_TRUE(xml.contains("top=\"0.34"));
}

// A successful export shows the location text, then asks to open the folder. The folder uses
// native separators with a trailing separator. The bar reaches 100 and is then reset to 0.
TEST_F(WorkbookExportTest, ASuccessfulExportTellsWhereAndOpensTheFolderAndReplacesAnEarlierFile) {
    ASSERT_TRUE(ExportWorkbook(ui, pb, base.paths(), layout, sheet));
    const QString folder = QDir::toNativeSeparators(base.paths().Xls() + QLatin1Char('/'));
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].text,
              QStringLiteral("文件所在路径:'") + folder + QStringLiteral("';\n文件名为:测试表_(一季度).xlsx"));
    EXPECT_EQ(ui.shown[1].sort, ShownBox::Sort::OpenFolder);
    EXPECT_EQ(ui.shown[1].text, folder);
    EXPECT_EQ(pb.Position(), 0);
    EXPECT_EQ(pb.highest, 100);

    // A second export writes over the first without a question.
    sheet.SetCellText(2, 1, QStringLiteral("改过"));
    ui.Clear();
    // This flag switches the location message to its second wording.
    layout.exportedToMessage = true;
    ASSERT_TRUE(ExportWorkbook(ui, pb, base.paths(), layout, sheet));
    EXPECT_EQ(ui.shown[0].text,
              QStringLiteral("你导出到'") + folder + QStringLiteral("'里,文件名为:测试表_(一季度).xlsx"));
    EXPECT_EQ(test::ReadXlsxSheet(Path()).cells.value("A4"), QStringLiteral("改过"));
    // The folder still holds one file: the export replaced the workbook rather than adding
    // another.
    EXPECT_EQ(QDir(base.paths().Xls()).entryList(QDir::Files).size(), 1);
}

TEST_F(WorkbookExportTest, AFolderThatCannotBeWrittenGivesOneMessageAndNoSuccess) {
    // The XLS folder's name is taken by a file.
    QFile blocker(base.paths().Xls());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Starting the bar at 0 shows that the failure leaves it at 100 instead of resetting it.
    pb.SetPosition(0);
    EXPECT_FALSE(ExportWorkbook(ui, pb, base.paths(), layout, sheet));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].sort, ShownBox::Sort::Titled);
    EXPECT_EQ(ui.shown[0].text,
              QStringLiteral("数据导出错误！\n工作簿“%1”未能保存：无法建立文件夹“%2”：路径中有一项是文件而不是文件夹")
                  .arg(Path(), base.paths().Xls()));
    EXPECT_EQ(ui.shown[0].title, QStringLiteral("消息"));
    EXPECT_EQ(ui.shown[0].kind, DlgKind::Information);
    EXPECT_EQ(pb.Position(), 100);  // the bar keeps its last position
}

TEST_F(WorkbookExportTest, AnExportThatFailsHalfwayLeavesTheEarlierWorkbookAsItWas) {
    ASSERT_TRUE(ExportWorkbook(ui, pb, base.paths(), layout, sheet));
    QFile earlier(Path());
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray bytes = earlier.readAll();
    earlier.close();
    // The earlier workbook is larger than the 2048 bytes passed to FullDisk, so rewriting it
    // cannot finish while that object is in scope.
    ASSERT_GT(bytes.size(), 2048);
    sheet.SetCellText(2, 1, QStringLiteral("改过"));
    ui.Clear();
    {
        const test::FullDisk full(2048);
        EXPECT_FALSE(ExportWorkbook(ui, pb, base.paths(), layout, sheet));
    }
    EXPECT_EQ(ui.Texts(),
              QStringList{QStringLiteral("数据导出错误！\n工作簿“%1”未能保存：文件超出了允许的大小").arg(Path())})
        << ui.Texts().join(u'|').toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), bytes);
    // No partial or temporary file is left next to the workbook.
    EXPECT_EQ(QDir(base.paths().Xls()).entryList(QDir::Files), QStringList{QFileInfo(Path()).fileName()});
}

// PrintWorkbook looks for the exported file by stem. Without it, a plain dialog asks for an
// export. With it, an open-document request carries the path.
TEST_F(WorkbookExportTest, PrintOpensTheExportedWorkbookOrAsksForAnExport) {
    PrintWorkbook(ui, base.paths(), layout.stem);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, QStringLiteral("必须导成EXCEL才支持打印。"));
    EXPECT_EQ(ui.shown[0].sort, ShownBox::Sort::Dlg);
    ASSERT_TRUE(ExportWorkbook(ui, pb, base.paths(), layout, sheet));
    ui.Clear();
    PrintWorkbook(ui, base.paths(), layout.stem);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].sort, ShownBox::Sort::OpenDocument);
    EXPECT_EQ(ui.shown[0].text, Path());
    // Another label's workbook was never exported.
    ui.Clear();
    PrintWorkbook(ui, base.paths(), QStringLiteral("测试表_(二季度)"));
    EXPECT_EQ(ui.Texts(), QStringList{QStringLiteral("必须导成EXCEL才支持打印。")});
}

TEST_F(WorkbookExportTest, WhenNoProgramCanOpenTheWorkbookOrItsFolderThePersonIsTold) {
    // Opening requests now fail. The export still succeeds, and each failed request adds one
    // explanatory message.
    ui.desktopOpens = false;
    ASSERT_TRUE(ExportWorkbook(ui, pb, base.paths(), layout, sheet));
    const QString folder = QDir::toNativeSeparators(base.paths().Xls());
    ASSERT_EQ(ui.Texts().size(), 2);
    EXPECT_EQ(ui.Texts()[1],
              QStringLiteral("没有可以打开文件夹“") + folder + QStringLiteral("/”的程序，请在文件管理器中打开它。"));
    ui.Clear();
    PrintWorkbook(ui, base.paths(), layout.stem);
    ASSERT_EQ(ui.shown.size(), 2u);
    EXPECT_EQ(ui.shown[0].sort, ShownBox::Sort::OpenDocument);
    EXPECT_EQ(ui.shown[1].text, QStringLiteral("没有可以打开“测试表_(一季度).xlsx”的程序。\n文件在文件夹“") + folder +
                                    QStringLiteral("”中，请用能打开它的程序打开。"));
    EXPECT_EQ(ui.shown[1].title, QStringLiteral("提示"));
}

// XRange is {first row, first column, last row, last column}; "A7:E28" gives {7, 1, 28, 5}. Column
// letters are read without regard to case, so m is 13 and s is 19. A single cell gives equal
// corners. A reversed range or a reference starting with digits throws.
TEST(WorkbookReferences, CellReferences) {
    EXPECT_EQ(A1(QStringLiteral("A7:E28")), (XRange{7, 1, 28, 5}));
    EXPECT_EQ(A1(QStringLiteral("m9")), (XRange{9, 13, 9, 13}));
    EXPECT_EQ(A1(QStringLiteral("A9:s28")), (XRange{9, 1, 28, 19}));
    EXPECT_THROW(A1(QStringLiteral("E28:A7")), std::invalid_argument);
    EXPECT_THROW(A1(QStringLiteral("7A")), std::invalid_argument);
}
