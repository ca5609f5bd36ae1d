#include "SaveFormAsPicture.h"

#include "Exception.h"
#include "FileAccessError.h"
#include "Format.h"
#include "FormsTranslation.h"
#include "PlatformServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QPixmap>
#include <QWidget>

namespace {

// Undoes the preparation of a capture on every path.
class TCaptureGuard {
public:
    explicit TCaptureGuard(const std::function<void(bool)>& aPrepare) : FPrepare(aPrepare) {
        if (FPrepare)
            FPrepare(true);
    }
    ~TCaptureGuard() {
        if (FPrepare)
            FPrepare(false);
    }
    TCaptureGuard(const TCaptureGuard&) = delete;
    TCaptureGuard& operator=(const TCaptureGuard&) = delete;

private:
    // Held by reference, so the function passed in must outlive the guard.
    const std::function<void(bool)>& FPrepare;
};

// The suffix is compared in lower case, so "map.PNG" gives png. A missing or unsupported suffix
// gives bmp, while the file keeps the name that was chosen.
QByteArray ImageFormat(const QString& aPath) {
    const QByteArray suffix = QFileInfo(aPath).suffix().toLower().toLatin1();
    return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("bmp");
}

} // namespace

void SaveFormAsPicture(QWidget* aForm, int aTop, const QString& aFileName,
                       const std::function<void(bool aCapturing)>& aPrepareCapture) {
    Assert(aForm != nullptr, QStringLiteral("SaveFormAsPicture : form not assigned"));
    const QString proposed = aFileName.isEmpty() ? aForm->windowTitle() + QStringLiteral(".bmp") : aFileName;
    const QString filter = Format("BMP files (*%s)|*%s|", {".bmp", ".bmp"}) +
                           QStringLiteral("PNG files (*.png)|*.png|All files (*.*)|*.*");
    const QString path =
        PlatformServices::Get().SaveFileDialog(QString(), proposed, filter, QStringLiteral("bmp"), true);
    if (path.isEmpty())
        return;
    aForm->repaint();
    QPixmap picture;
    {
        TCaptureGuard guard(aPrepareCapture);
        // A window grown for the picture has its resize and a chart its layout request still queued:
        // deliver them, so that the picture shows the laid-out window (a chart lays itself out only on
        // its layout request, which its resize posts).
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents();
        picture = aForm->grab(QRect(0, aTop, aForm->width(), aForm->height() - aTop));
    }
    QImageWriter writer(path, ImageFormat(path));
    if (!writer.write(picture.toImage()))
        throw Exception(FileAccessMessageShort(path, FormClassName(aForm),
                                               QStringLiteral("SaveFormAsPicture"), writer.errorString()));
}
