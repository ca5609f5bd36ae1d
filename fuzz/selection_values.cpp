#include "Exception.h"
#include "FuzzSupport.h"
#include "MemoryDataSource.h"
#include "TMainPresenter.h"
#include "TMeetWaardenCached.h"

#include <QStringList>

#include <cstdlib>

namespace {

// The main window's controls as far as the selection panel goes: texts are kept, a depth text set by
// the program runs the change handling as a Qt edit does.
class PanelView : public TMainView {
public:
    TMainPresenter* Presenter = nullptr;
    QString Stof;
    QString Depth[2];
    QString Reference;

    void ApplyControlStates(const TMainControlStates&) override {}
    void SetStofEdit(const QString& aText) override { Stof = aText; }
    QString StofEditText() const override { return Stof; }
    void FillJaarBox(TJaarBox, const QStringList&, int, int) override {}
    void SetFilterDiepteText(TDepthEdit aEdit, const QString& aText) override {
        Depth[static_cast<int>(aEdit)] = aText;
        Presenter->FilterDiepteChange(aEdit, aText);
    }
    QString FilterDiepteText(TDepthEdit aEdit) const override { return Depth[static_cast<int>(aEdit)]; }
    void SetFilterDiepteError(TDepthEdit, bool) override {}
    int TypeMeetlocatieIndex() const override { return 0; }
    void SetTypeMeetlocatieIndex(int) override {}
    void ShowMeetnetTree(const TMeetnetTree&, bool) override {}
    void PlotSelection() override {}
    void Repaint() override {}
    bool RunStofKiezer(std::optional<int64_t>, int64_t& aChosenID) override {
        aChosenID = 1;
        return true;
    }
    QString ReferentieWaardeText() const override { return Reference; }
    QString ReferentieNaam() const override { return QString(); }
    void FocusReferentieWaarde() override {}
    QString ActionItemText(TActionBox, int) const override { return QString(); }
    void ResetActionBox(TActionBox) override {}
    void FocusChart() override {}
    void CompleteActionArgs(TMainActionArgs&) override {}
};

void Check(bool aCondition) {
    if (!aCondition)
        std::abort();
}

} // namespace

// The values a user types or picks in the selection panel: every line of the input is one entry, its
// first character says where it goes (depth top, depth bottom, begin year, end year, reference value).
// Whatever is typed, the chosen ranges stay inside the substance's own and in order.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aData, size_t aSize) {
    static MemoryDataSource* source = [] {
        auto* db = new MemoryDataSource;
        std::vector<MemoryDataSource::Value> values;
        for (int year = 1995; year <= 2020; ++year) {
            const int i = year - 1995;
            values.push_back({.PutID = i + 1,
                              .BuisID = 100 + i,
                              .MonsterID = 1000 + i,
                              .Jaar = year,
                              .Boven = 2.0 + i,
                              .Onder = 4.0 + i});
            db->AddMeetnet(i + 1, 2);
        }
        db->AddValues(1, values);
        db->Names[1] = QStringLiteral("Atrazine");
        return db;
    }();

    // The test database keeps every query text it answered; a run needs none of the earlier ones.
    source->Queries.clear();
    PanelView view;
    TMainPresenter presenter(view);
    view.Presenter = &presenter;
    presenter.SetDataSource(source);
    TMeetnetTree tree;
    tree.Add(-1, 2, QStringLiteral("LMG"), QStringLiteral("Landelijk"));
    presenter.SetMeetnetTree(tree);
    presenter.SetStateQuerying(false);
    presenter.KiesStof();

    const QStringList entries = QString::fromUtf8(FuzzBytes(aData, aSize)).split(QLatin1Char('\n'));
    for (const QString& entry : entries) {
        if (entry.isEmpty())
            continue;
        const QString text = entry.mid(1);
        try {
            switch (entry.at(0).unicode() % 5) {
            case 0:
                view.SetFilterDiepteText(TDepthEdit::deBovenMMin, text);
                break;
            case 1:
                view.SetFilterDiepteText(TDepthEdit::deOnderMMax, text);
                break;
            case 2:
                presenter.cbxBeginJaarChange(text);
                break;
            case 3:
                presenter.cbxEindJaarChange(text);
                break;
            default:
                view.Reference = text;
                (void)presenter.GetReferentieWaarde();
                break;
            }
        } catch (const Exception&) {
            // An invalid reference value is refused with a message; nothing else changes.
        }
        Check(presenter.BeginJaarMonsters() <= presenter.BeginJaarMonstersUser());
        Check(presenter.BeginJaarMonstersUser() <= presenter.EindJaarMonstersUser());
        Check(presenter.EindJaarMonstersUser() <= presenter.EindJaarMonsters());
        Check(presenter.FilterDiepteBovenMMin() <= presenter.FilterDiepteBovenMMinUser());
        Check(presenter.FilterDiepteBovenMMinUser() <= presenter.FilterDiepteOnderMMaxUser());
        Check(presenter.FilterDiepteOnderMMaxUser() <= presenter.FilterDiepteOnderMMax());
    }
    return 0;
}
