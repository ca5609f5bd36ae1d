/*
 * Holds the one installed services object and implements the scripted services. Get hands out the
 * installed object, creating a ScriptedPlatformServices when there is none, and Install swaps
 * ownership. A scripted dialog or document call records its arguments, then takes the next
 * prepared answer, so answers must be queued in the order of the calls.
 */
#include "PlatformServices.h"

#include "ScriptedPlatformServices.h"

namespace {
// A function-local static is built on first use, so it is ready even during the start-up of other
// static objects.
std::unique_ptr<PlatformServices>& Installed() {
    static std::unique_ptr<PlatformServices> services;
    return services;
}
} // namespace

PlatformServices& PlatformServices::Get() {
    auto& services = Installed();
    if (!services)
        services = std::make_unique<ScriptedPlatformServices>();
    return *services;
}

// Passing null empties the slot, and the next Get creates a new scripted default. References from
// an earlier Get last only as long as the caller keeps the returned pointer.
std::unique_ptr<PlatformServices> PlatformServices::Install(std::unique_ptr<PlatformServices> aServices) {
    auto previous = std::move(Installed());
    Installed() = std::move(aServices);
    return previous;
}

TModalResult ScriptedPlatformServices::MessageDlg(const QString& aText, TMsgDlgType aType,
                                                  TMsgDlgButtons aButtons, const QString& aCaption) {
    Messages.append({aText, aType, aButtons, aCaption});
    return Answers.isEmpty() ? TModalResult::mrNone : Answers.dequeue();
}

QString ScriptedPlatformServices::OpenFileDialog(const QString& aTitle, const QString& aFolder,
                                                 const QString& aFilter) {
    FileDialogRequests.append(aTitle);
    FileDialogs.append({false, aTitle, aFolder, aFilter, QString(), false});
    // Open and save dialogs draw from the same queue.
    return FileAnswers.isEmpty() ? QString() : FileAnswers.dequeue();
}

QString ScriptedPlatformServices::SaveFileDialog(const QString& aTitle, const QString& aPath,
                                                 const QString& aFilter, const QString& aDefaultSuffix,
                                                 bool aConfirmOverwrite) {
    FileDialogRequests.append(aTitle);
    FileDialogs.append({true, aTitle, aPath, aFilter, aDefaultSuffix, aConfirmOverwrite});
    return FileAnswers.isEmpty() ? QString() : FileAnswers.dequeue();
}

bool ScriptedPlatformServices::OpenDocument(const QString& aPathOrUrl) {
    OpenedDocuments.append(aPathOrUrl);
    return OpenDocumentAnswers.isEmpty() ? true : OpenDocumentAnswers.dequeue();
}
