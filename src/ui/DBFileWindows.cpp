/*
 * Supplies the Qt windows behind two view interfaces. InstallDBFileWindows registers factories
 * with DBFileViews, and each factory call makes a new view. Both views check TTerminationSignals
 * before going modal, so a program that is ending does not wait for the user.
 */
#include "DBFileWindows.h"

#include "DBFileViews.h"
#include "TTerminationSignals.h"
#include "TfrmDBPathProvider.h"
#include "TfrmDBUpdateLog.h"

#include <QApplication>

namespace {

class TQtDBPathChoiceView : public IDBPathChoiceView {
public:
    int Execute(const QString& aCaption, const QString& aReason, bool aNewFileFromTemplate) override {
        // The program is ending: no choice is asked for (as if cancelled).
        if (TTerminationSignals::Received())
            return -1;
        TfrmDBPathProvider form(QApplication::activeWindow());
        form.SetNewFileFromTemplate(aNewFileFromTemplate);
        form.SetDemoOffered(DBFileViews::DemoDatabaseOffered());
        form.AddReason(aReason);
        form.setWindowTitle(aCaption);
        form.exec();
        // ModalResult() decides, not the return value of exec(): closing the form in another way
        // than by accepting gives -1.
        return form.ModalResult() == QDialog::Accepted ? form.ItemIndex() : -1;
    }
};

class TQtDBUpdateLogView : public IDBUpdateLogView {
public:
    // The form lives as long as the view, so a caption and lines can be added before it is shown
    // modally.
    TQtDBUpdateLogView() : FForm(QApplication::activeWindow()) {}
    void SetCaption(const QString& aCaption) override { FForm.SetCaption(aCaption); }
    void AppendLine(const QString& aLine) override { FForm.AppendLine(aLine); }
    void ShowModalToClose() override {
        if (!TTerminationSignals::Received())
            FForm.ShowModalToClose();
    }

private:
    TfrmDBUpdateLog FForm;
};

} // namespace

void InstallDBFileWindows() {
    DBFileViews::SetPathChoiceViewFactory([] { return std::make_unique<TQtDBPathChoiceView>(); });
    DBFileViews::SetUpdateLogViewFactory([] { return std::make_unique<TQtDBUpdateLogView>(); });
}
