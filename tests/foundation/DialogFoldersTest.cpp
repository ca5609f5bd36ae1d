/*
 * Checks how a file dialog's start path is chosen: FileKindOf sorts a request into a kind,
 * RememberDialogChoice stores the chosen folder for that kind, and DialogStartPath joins it to the
 * suggested name. The remembered folders live in the application settings, which outlast a single
 * test.
 */
#include "DialogFolders.h"
#include "AppSettings.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Clears the remembered folders before and after each test, so neither an earlier run nor this one
// influences what follows.
class DialogFoldersTest : public TempDirTest {
protected:
    void SetUp() override { Forget(); }
    void TearDown() override { Forget(); }
    static void Forget() {
        QSettings settings = AppSettings::Open();
        for (const char* key : {AppSettings::KeyFolderDatabase, AppSettings::KeyFolderWorkbook,
                                AppSettings::KeyFolderPicture, AppSettings::KeyFolderCsv})
            settings.remove(QString::fromLatin1(key));
    }
};

// Filters alternate a description and its pattern, separated by bars.
const QString WorkbookFilter = QStringLiteral("Excel Workbook (*.xlsx)|*.xlsx|All files (*.*)|*.*");
const QString PictureFilter = QStringLiteral("BMP files (*.bmp)|*.bmp|PNG files (*.png)|*.png");
const QString DatabaseFilter = QStringLiteral("Firebird databases (*.fdb)|*.FDB|All files (*.*)|*.*");

TEST(DialogFolderKindsTest, TheKindComesFromTheSuffixTheNameOrTheFilter) {
    EXPECT_EQ(FileKindOf("xlsx", "Export.xlsx", WorkbookFilter), TFileKind::fkWorkbook);
    EXPECT_EQ(FileKindOf("bmp", "ChartExport.bmp", PictureFilter), TFileKind::fkPicture);
    // With no suffix given, the name's own extension decides, whatever its case.
    EXPECT_EQ(FileKindOf(QString(), "Chart.PNG", QString()), TFileKind::fkPicture);
    EXPECT_EQ(FileKindOf("csv", "BrondataExport.csv", QString()), TFileKind::fkCsv);
    // With neither suffix nor name, the filter's pattern decides, here also in upper case.
    EXPECT_EQ(FileKindOf(QString(), QString(), DatabaseFilter), TFileKind::fkDatabase);
    EXPECT_FALSE(FileKindOf(QString(), "notes.odt", QString()).has_value());
}

// Without a remembered folder a dialog starts in the documents folder (or home), never in the working
// folder; after a choice, the dialogs of that kind start where it was made and the others do not.
TEST_F(DialogFoldersTest, DialogsStartInTheFolderLastUsedForTheirKind) {
    const QString working = QDir::currentPath();
    // The working folder is moved to the temporary one so that a path wrongly based on it can be
    // recognised. It belongs to the whole process and is put back below.
    ASSERT_TRUE(QDir::setCurrent(FTempDir.path()));
    const QString fresh = DialogStartPath("Export.xlsx", "xlsx", WorkbookFilter);
    EXPECT_EQ(QFileInfo(fresh).fileName(), QStringLiteral("Export.xlsx"));
    EXPECT_NE(QFileInfo(fresh).absolutePath(), QFileInfo(FTempDir.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(QFileInfo(fresh).absolutePath()).isDir());
    // Even without a name to suggest, the result is an absolute path.
    EXPECT_TRUE(QDir::isAbsolutePath(DialogStartPath(QString(), QString(), DatabaseFilter)));
    QDir::setCurrent(working);

    ASSERT_TRUE(QDir(FTempDir.path()).mkpath("reports"));
    // Only the folder is kept: the next call combines it with its own file name, giving
    // reports/Export.xlsx and not Rapport.xlsx.
    RememberDialogChoice(Path("reports/Rapport.xlsx"), "xlsx", WorkbookFilter);
    EXPECT_EQ(DialogStartPath("Export.xlsx", "xlsx", WorkbookFilter), Path("reports/Export.xlsx"));
    EXPECT_NE(QFileInfo(DialogStartPath("Chart.bmp", "bmp", PictureFilter)).absolutePath(), Path("reports"));
    // A path the caller names keeps its folder.
    EXPECT_EQ(DialogStartPath("/srv/data/Freatica.fdb", "fdb", DatabaseFilter),
              QStringLiteral("/srv/data/Freatica.fdb"));
    // A remembered folder that is gone is no start.
    ASSERT_TRUE(QDir(Path("reports")).removeRecursively());
    // The setting still names the deleted folder, so its existence has to be tested each time a
    // start path is asked for.
    EXPECT_NE(QFileInfo(DialogStartPath("Export.xlsx", "xlsx", WorkbookFilter)).absolutePath(),
              Path("reports"));
}

} // namespace
