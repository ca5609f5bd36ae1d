#pragma once

#include "CsvFile.h"
#include "TRowSink.h"

#include <QString>

#include <cstdint>
#include <vector>

// What the demo generator needs to know about a substance.
struct TStofInfo {
    int64_t FStofID = 0;
    QString FNaamNL;
    QString FProductGroepCode; // empty for metabolites and other non-product forms
    int32_t FEindJaar = 0;     // last year of authorisation, 0 when still authorised or never
    bool FGewasbescherming = false;
    bool FBiocide = false;
};

struct TStofRelatieInfo {
    int64_t FStofRelatieID = 0;
    int64_t FStofIDIn = 0;
    int64_t FStofIDOut = 0;
    QString FTypeCode;
};

struct TMeetnetInfo {
    int64_t FMeetnetID = 0;
    QString FMeetnetCode;
    int64_t FHoortBijID = -1; // -1 for a top-level network
};

// The reference tables of every database (product groups, substances, substance relations, networks),
// read from the CSV files of one folder.
class TReferenceData {
public:
    // Reads productgroep.csv, stof.csv, stofrelatie.csv and meetnet.csv from aFolder; raises Exception
    // naming the file when one is missing or malformed.
    static TReferenceData Load(const QString& aFolder);

    // Inserts the four tables in an order that satisfies their foreign keys; every substance starts with
    // AANTALMEETWAARDEN 0.
    void WriteTo(TRowSink& aSink) const;

    const std::vector<TStofInfo>& Stoffen() const { return FStoffen; }
    const std::vector<TStofRelatieInfo>& Relaties() const { return FRelaties; }
    const std::vector<TMeetnetInfo>& Meetnetten() const { return FMeetnetten; }

private:
    TCsvTable FProductGroep;
    TCsvTable FStof;
    TCsvTable FStofRelatie;
    TCsvTable FMeetnet;
    std::vector<TStofInfo> FStoffen;
    std::vector<TStofRelatieInfo> FRelaties;
    std::vector<TMeetnetInfo> FMeetnetten;
};
