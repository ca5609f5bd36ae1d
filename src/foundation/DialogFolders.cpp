/*
 * Chooses where a file dialog opens and remembers the folder of the file chosen, separately for
 * each kind of file. Both go through FileKindOf, so a choice is found again only if the next
 * dialog's suffix, path or filter leads to the same kind.
 */
#include "DialogFolders.h"

#include "AppSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const char* SettingsKey(TFileKind aKind) {
    switch (aKind) {
    case TFileKind::fkDatabase:
        return AppSettings::KeyFolderDatabase;
    case TFileKind::fkWorkbook:
        return AppSettings::KeyFolderWorkbook;
    case TFileKind::fkPicture:
        return AppSettings::KeyFolderPicture;
    case TFileKind::fkCsv:
        return AppSettings::KeyFolderCsv;
    }
    return AppSettings::KeyFolderCsv;
}

std::optional<TFileKind> KindOfSuffix(const QString& aSuffix) {
    const QString suffix = aSuffix.toLower();
    if (suffix == QLatin1String("fdb"))
        return TFileKind::fkDatabase;
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls"))
        return TFileKind::fkWorkbook;
    for (const char* picture : {"bmp", "png", "pdf", "jpg", "jpeg", "svg"})
        if (suffix == QLatin1String(picture))
            return TFileKind::fkPicture;
    if (suffix == QLatin1String("csv") || suffix == QLatin1String("txt"))
        return TFileKind::fkCsv;
    return std::nullopt;
}

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// A remembered folder may have been deleted or be on a drive that is not connected, so it is used
// only while it exists.
QString StartFolder(std::optional<TFileKind> aKind) {
    if (aKind) {
        const QString remembered = AppSettings::ReadString(SettingsKey(*aKind));
        if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
            return remembered;
    }
    return DocumentsFolder();
}

} // namespace

// The first source that is not empty decides: default suffix, then path, then filter. An unknown
// suffix gives no kind and does not fall through to the next source.
std::optional<TFileKind> FileKindOf(const QString& aDefaultSuffix, const QString& aPath,
                                    const QString& aFilter) {
    if (!aDefaultSuffix.isEmpty())
        return KindOfSuffix(aDefaultSuffix);
    const QString suffix = QFileInfo(aPath).suffix();
    if (!suffix.isEmpty())
        return KindOfSuffix(suffix);
    // For "Pictures|*.png;*.bmp" the pattern is "*.png;*.bmp", and the text after its last dot,
    // "bmp", settles the kind.
    const QString pattern = aFilter.section(QLatin1Char('|'), 1, 1);
    return KindOfSuffix(pattern.section(QLatin1Char('.'), -1));
}

QString DialogStartPath(const QString& aPath, const QString& aDefaultSuffix, const QString& aFilter) {
    // An absolute path already names its folder and overrides the remembered one; a bare file name
    // is placed in the start folder.
    if (!aPath.isEmpty() && QDir::isAbsolutePath(aPath))
        return aPath;
    const QString folder = StartFolder(FileKindOf(aDefaultSuffix, aPath, aFilter));
    return aPath.isEmpty() ? folder : QDir(folder).filePath(aPath);
}

void RememberDialogChoice(const QString& aChosen, const QString& aDefaultSuffix, const QString& aFilter) {
    if (aChosen.isEmpty())
        return;
    const std::optional<TFileKind> kind = FileKindOf(aDefaultSuffix, aChosen, aFilter);
    // A file of unknown kind leaves the remembered folders as they were.
    if (kind)
        AppSettings::WriteString(SettingsKey(*kind), QFileInfo(aChosen).absolutePath());
}
