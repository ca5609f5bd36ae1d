/*
 * Fills the substance chooser's rows from the database and narrows them to a search text. Load
 * builds display texts for the substances that have measurement values and hands them to SetAll,
 * which also empties the selection. The selection therefore stays empty until ApplyFilter copies
 * the matching rows into it, and SelectionRowOf searches only that filtered copy.
 */
#include "TStofKiezerData.h"

#include "DateTimeUtils.h"
#include "Exception.h"
#include "Format.h"
#include "MissingValues.h"
#include "ShortDateText.h"
#include "StofLookups.h"
#include "TDACDatabase.h"
#include "TLanguagesManager.h"
#include "TdcStof.h"
#include "TdcsProductGroep.h"

namespace {

// Without a languages manager the Dutch names are used, as with language index 0.
bool Dutch() {
    return !TLanguagesManager::Created() || TLanguagesManager::GetSingleton().LanguageIndex() == 0;
}

} // namespace

void TStofKiezerData::Load(TDACDatabase* aDB) {
    Assert(aDB != nullptr && aDB->Connected(), Format("%s.%s : %s", {ClassName, "Load", "DB not connected"}));
    TdcStof stoffen(aDB);
    stoffen.SetOrderBy(QStringLiteral("NAAMNL"));
    stoffen.Open(omReplace);
    std::vector<TData> rows;
    for (int32_t i = stoffen.First(); !stoffen.Eof(i); i = stoffen.Next(i)) {
        const TdciStof* stof = stoffen.Item(i);
        // A missing count is tested apart from zero, so neither an unknown nor an empty substance
        // gets a row.
        if (IsMissingInteger(stof->AantalMeetwaarden()) || stof->AantalMeetwaarden() <= 0)
            continue;
        TData row;
        row.ItemID = stof->StofID();
        row.Naam = Dutch() ? stof->NaamNL() : stof->NaamUK();
        row.CASNr = stof->CASNr();
        // Without the product group singleton the text stays empty, so no search text can match a
        // row on its group.
        row.ProductGroep =
            TdcsProductGroep::Created() ? ProductGroepOmschrijving(stof->ProductGroepCode()) : QString();
        row.ToelatingBeginDatum2 = ShortDateText(stof->TOELATINGBEGINDATUM2());
        row.ToelatingEindDatum2 = ShortDateText(stof->TOELATINGEINDDATUM2());
        row.ToelatingGewasbescherming = stof->TOELATINGGEWASBESCHERMING();
        row.ToelatingBiocide = stof->TOELATINGBIOCIDE();
        row.AantalMeetWaarden = QString::number(stof->AantalMeetwaarden());
        rows.push_back(std::move(row));
    }
    stoffen.Close();
    SetAll(std::move(rows));
}

void TStofKiezerData::SetAll(std::vector<TData> aRows) {
    FAAll = std::move(aRows);
    FASelection.clear();
}

// Both sides are put in upper case, so "atra" finds "Atrazine". A row is added once however many
// of its fields match, and the order of all rows is kept.
void TStofKiezerData::ApplyFilter(const QString& aText) {
    const QString text = aText.toUpper();
    FASelection.clear();
    for (const TData& row : FAAll) {
        if (text.isEmpty() || row.Naam.toUpper().contains(text) || row.CASNr.toUpper().contains(text) ||
            row.ProductGroep.toUpper().contains(text) || row.ToelatingBeginDatum2.toUpper().contains(text) ||
            row.ToelatingEindDatum2.toUpper().contains(text))
            FASelection.push_back(row);
    }
}

// The index holds only until the next ApplyFilter or SetAll, which rebuild or clear the selection.
int TStofKiezerData::SelectionRowOf(int64_t aItemID) const {
    for (size_t i = 0; i < FASelection.size(); ++i)
        if (FASelection[i].ItemID == aItemID)
            return static_cast<int>(i);
    return -1;
}
