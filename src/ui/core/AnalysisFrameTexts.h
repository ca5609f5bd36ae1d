#pragma once

#include <QString>

#include <cstdint>

class TMeetWaardenCached;

// The texts of the analysis windows' header and selection panel, and the commands they share that need
// no widgets.

// "<begin> t/m <end>" ("to" in English); a missing year leaves its part empty.
QString PeriodeText(int32_t aBeginJaar, int32_t aEindJaar);
// The language text of the location type, "TypeMeetlocatie.<type>".
QString TypeMeetlocatieText(int32_t aPutType);
// The depth range of wells ("%3.2f t/m %3.2f", "to" in English, a missing
// depth left empty) or the springs' text of
// aClassName; any other type raises the internal error aInternalErrorGuid.
QString FilterdiepteText(int32_t aPutType, double aBegin, double aEnd, const QString& aClassName,
                         const QString& aInternalErrorGuid);
// "<refText>: <refWaarde> µg/L".
QString ReferentieText(const QString& aRefText, double aRefWaarde);

// Asks for a CSV file and writes the selected values to it, then tells how many data lines were
// written; a cancelled dialog does nothing. Failures raise.
void ExportSourceData(const TMeetWaardenCached& aMeetWaarden);
