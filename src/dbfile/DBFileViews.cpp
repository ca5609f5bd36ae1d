/*
 * Keeps three process-wide slots, for the choice window, the upgrade log and the demo maker, and
 * creates views through them. Each setter swaps its slot and hands back the former content, so a
 * caller can restore it later. Creating a view runs the installed factory, or falls back to a
 * small class here that needs no window.
 */
#include "DBFileViews.h"

#include <cstdio>
#include <utility>

namespace {

class TCancellingPathChoiceView : public IDBPathChoiceView {
public:
    // Gives the same answer as a user who cancels, so callers need no separate case for a missing
    // window.
    int Execute(const QString&, const QString&, bool) override { return -1; }
};

class TStdoutUpdateLogView : public IDBUpdateLogView {
public:
    void SetCaption(const QString&) override {}
    void AppendLine(const QString& aLine) override {
        std::printf("%s\n", aLine.toUtf8().constData());
        // Output to a pipe or file is buffered, so without the flush the lines would appear late.
        std::fflush(stdout);
    }
    void ShowModalToClose() override {}
};

TDBPathChoiceViewFactory& PathChoiceFactory() {
    // Built on first use, so a setter may run during static initialisation of another source file.
    static TDBPathChoiceViewFactory factory;
    return factory;
}

TDBUpdateLogViewFactory& UpdateLogFactory() {
    static TDBUpdateLogViewFactory factory;
    return factory;
}

TDemoDatabaseMaker& DemoMaker() {
    static TDemoDatabaseMaker maker;
    return maker;
}

} // namespace

namespace DBFileViews {

TDemoDatabaseMaker SetDemoDatabaseMaker(TDemoDatabaseMaker aMaker) {
    return std::exchange(DemoMaker(), std::move(aMaker));
}

bool DemoDatabaseOffered() {
    return static_cast<bool>(DemoMaker());
}

QString MakeDemoDatabase() {
    return DemoMaker() ? DemoMaker()() : QString();
}

TDBPathChoiceViewFactory SetPathChoiceViewFactory(TDBPathChoiceViewFactory aFactory) {
    return std::exchange(PathChoiceFactory(), std::move(aFactory));
}

TDBUpdateLogViewFactory SetUpdateLogViewFactory(TDBUpdateLogViewFactory aFactory) {
    return std::exchange(UpdateLogFactory(), std::move(aFactory));
}

std::unique_ptr<IDBPathChoiceView> CreatePathChoiceView() {
    if (PathChoiceFactory())
        return PathChoiceFactory()();
    return std::make_unique<TCancellingPathChoiceView>();
}

std::unique_ptr<IDBUpdateLogView> CreateUpdateLogView() {
    if (UpdateLogFactory())
        return UpdateLogFactory()();
    return std::make_unique<TStdoutUpdateLogView>();
}

} // namespace DBFileViews
