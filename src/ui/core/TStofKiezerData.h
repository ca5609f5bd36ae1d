#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class TDACDatabase;

// One row of the substance chooser, as shown.
struct TData {
    int64_t ItemID = 0;
    QString Naam;
    QString CASNr;
    QString ProductGroep;
    QString ToelatingBeginDatum2;
    QString ToelatingEindDatum2;
    QString ToelatingGewasbescherming;
    QString ToelatingBiocide;
    QString AantalMeetWaarden;
};

// The rows of the substance chooser and its filter, without widgets.
class TStofKiezerData {
public:
    static constexpr const char* ClassName = "TfrmStofKiezer";

    // Every substance with measurement values, in the order of the Dutch name, with the texts in the
    // current language.
    void Load(TDACDatabase* aDB);
    void SetAll(std::vector<TData> aRows);

    // The rows whose name, CAS number, product group or authorisation dates contain aText (without
    // regard to case); all rows for an empty text.
    void ApplyFilter(const QString& aText);
    const std::vector<TData>& All() const { return FAAll; }
    const std::vector<TData>& Selection() const { return FASelection; }
    // The row of aItemID in the selection, or -1.
    int SelectionRowOf(int64_t aItemID) const;

private:
    std::vector<TData> FAAll;
    std::vector<TData> FASelection;
};
