/*
 * Swaps the installed platform services for a wrapper that answers the open-file dialog itself and
 * forwards all other calls to the services installed before. The constructor puts the wrapper in
 * place and the destructor restores the earlier services.
 */
#include "TPresetOpenFileAnswer.h"

#include <utility>

namespace {

class TPresetServices : public PlatformServices {
public:
    TPresetServices(PlatformServices& aInner, const QString& aPath) : FInner(aInner), FPath(aPath) {}

    TModalResult MessageDlg(const QString& aText, TMsgDlgType aType, TMsgDlgButtons aButtons,
                            const QString& aCaption) override {
        return FInner.MessageDlg(aText, aType, aButtons, aCaption);
    }
    // Hands out the path once and leaves an empty string behind, which is what every later call
    // returns.
    QString OpenFileDialog(const QString&, const QString&, const QString&) override {
        return std::exchange(FPath, QString());
    }
    QString SaveFileDialog(const QString& aTitle, const QString& aPath, const QString& aFilter,
                           const QString& aDefaultSuffix, bool aConfirmOverwrite) override {
        return FInner.SaveFileDialog(aTitle, aPath, aFilter, aDefaultSuffix, aConfirmOverwrite);
    }
    bool OpenDocument(const QString& aPathOrUrl) override { return FInner.OpenDocument(aPathOrUrl); }
    void ProcessEvents() override { FInner.ProcessEvents(); }
    void PushBusyCursor() override { FInner.PushBusyCursor(); }
    void PopBusyCursor() override { FInner.PopBusyCursor(); }

private:
    PlatformServices& FInner;
    QString FPath;
};

} // namespace

TPresetOpenFileAnswer::TPresetOpenFileAnswer(const QString& aPath) {
    PlatformServices::Get(); // makes sure there is one to forward to
    // Ownership of the current services moves to FPrevious, which keeps the object alive that the
    // wrapper refers to.
    FPrevious = PlatformServices::Install(nullptr);
    PlatformServices::Install(std::make_unique<TPresetServices>(*FPrevious, aPath));
}

// Guards that overlap must end in reverse order of creation, because each one puts back what it
// found.
TPresetOpenFileAnswer::~TPresetOpenFileAnswer() {
    PlatformServices::Install(std::move(FPrevious));
}
