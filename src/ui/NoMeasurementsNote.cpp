/*
 * Decides from the substance singleton whether the open database lacks values, and shows or hides
 * one label on the map accordingly. The label is made at first need, found again by its object
 * name and then reused.
 */
#include "NoMeasurementsNote.h"

#include "TdcStof.h"
#include "TdciStof.h"
#include "TdcsStof.h"
#include "UiTexts.h"

#include <QLabel>

namespace {

const QString NoteName = QStringLiteral("lblGeenMeetwaarden");

bool HoldsNoValues() {
    // Without the singleton nothing can be counted, so the note stays hidden.
    if (!TdcsStof::Created())
        return false;
    const TdcStof& stoffen = TdcsStof::GetSingleton().Stof();
    for (int32_t i = 0; i < stoffen.Count(); ++i)
        if (stoffen.Item(i)->AantalMeetwaarden() > 0)
            return false;
    // Also reached with an empty substance list.
    return true;
}

} // namespace

void UpdateNoMeasurementsNote(QWidget* aMap, bool aDatabaseOpen) {
    auto* note = aMap->findChild<QLabel*>(NoteName, Qt::FindDirectChildrenOnly);
    const bool shown = aDatabaseOpen && HoldsNoValues();
    if (!shown) {
        if (note)
            note->hide();
        return;
    }
    if (!note) {
        note = new QLabel(aMap);
        note->setObjectName(NoteName);
        note->setWordWrap(true);
        note->setMargin(8);
        note->setStyleSheet(QStringLiteral("background: #FFF8D0; border: 1px solid #C8B560;"));
    }
    note->setText(LanguageText({QStringLiteral("TfrmMain_FRT"), NoteName},
                               QStringLiteral("This database holds no measurement values yet.")));
    note->setFixedWidth(420);
    note->adjustSize();
    note->move(12, 12);
    note->raise();
    note->show();
}
