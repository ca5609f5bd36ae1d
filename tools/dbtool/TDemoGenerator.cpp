/*
 * Plans and writes a synthetic groundwater monitoring database that is repeatable for a given
 * seed. The constructor checks the options and the reference networks, then plans the substances
 * with their packages, and after that the wells, tubes, samples and analyses, which refer to each
 * other by vector index. A last planning step adds wells with known trend shapes for one
 * substance. WriteTo turns the finished plan into table rows without changing it, and draws the
 * measured concentrations only while writing. The constant tables at the top also fix IDs: owners,
 * laboratories and provinces are numbered by their position in them.
 */
#include "TDemoGenerator.h"

#include "Exception.h"
#include "Format.h"
#include "MissingValues.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <set>

namespace {

// Sub-streams of the random seed; each kind of randomness draws from its own, so changing one part of the
// generator leaves the others' numbers alone.
enum TStreamKind : uint64_t {
    // These numbers become part of every stream ID, so renumbering one changes the data that a
    // given seed produces.
    skLeftOut = 1,
    skSubstance = 2,
    skPlan = 3,
    skValues = 4,
    skParameters = 5,
    skSubset = 6,
    skPlanted = 7,
};
// The kind fills the bits from 48 upwards and the index those below, so skPlan with index 1 gives
// 3 * 2^48 + 1. An index must stay below 2^48, or it would run into the kind and share another
// kind's stream.
uint64_t StreamID(TStreamKind aKind, uint64_t aIndex) {
    return (static_cast<uint64_t>(aKind) << 48) | aIndex;
}

// The row position in kProvinces is the province number stored in TWell::FProvince. It also
// decides the owner ID and, by being odd or even, the laboratory of provincial samples, so
// reordering rows changes all of these.
struct TProvince {
    const char* FCode;
    const char* FName;
    const char* FSeat;
    int32_t FX, FY; // rough centre; a well belongs to the nearest
    int64_t FMeetnetID;
    // Filled from the front: AssignNetworks counts up to the first 0, so an ID behind a 0 would
    // not be used. Each row needs at least one ID, because the draw runs from 0 to the count minus
    // 1.
    int64_t FWaterCompanies[3]; // networks of the drinking-water companies working there, 0 = none
};

// Province networks and the water companies per province, after meetnet.csv.
const TProvince kProvinces[] = {
    {"GR", "Provincie Groningen", "Groningen", 240000, 580000, 13, {25, 0, 0}},
    {"FR", "Provincie Fryslân", "Leeuwarden", 175000, 565000, 14, {5, 0, 0}},
    {"DR", "Provincie Drenthe", "Assen", 235000, 540000, 15, {12, 0, 0}},
    {"OV", "Provincie Overijssel", "Zwolle", 225000, 490000, 16, {5, 0, 0}},
    {"FL", "Provincie Flevoland", "Lelystad", 165000, 500000, 17, {5, 0, 0}},
    {"GE", "Provincie Gelderland", "Arnhem", 190000, 455000, 18, {5, 0, 0}},
    {"UT", "Provincie Utrecht", "Utrecht", 140000, 455000, 19, {5, 0, 0}},
    {"NH", "Provincie Noord-Holland", "Haarlem", 120000, 510000, 20, {9, 24, 0}},
    {"ZH", "Provincie Zuid-Holland", "Den Haag", 95000, 445000, 21, {10, 11, 6}},
    {"ZE", "Provincie Zeeland", "Middelburg", 45000, 390000, 22, {6, 0, 0}},
    {"NB", "Provincie Noord-Brabant", "'s-Hertogenbosch", 140000, 395000, 23, {7, 0, 0}},
    {"LI", "Provincie Limburg", "Maastricht", 190000, 350000, 26, {8, 0, 0}},
};
constexpr int kProvinceCount = static_cast<int>(std::size(kProvinces));
// Index of the last row of kProvinces; it has to move along when rows are inserted before it.
constexpr int kLimburg = 11;

// The position in kCompanies gives the owner ID, while FMeetnetID is the network's ID in the
// reference data.
struct TCompany {
    int64_t FMeetnetID;
    const char* FCode;
    const char* FName;
    const char* FSeat;
};
const TCompany kCompanies[] = {
    {5, "VITENS", "Vitens", "Zwolle"},
    {6, "EVIDES", "Evides Waterbedrijf", "Rotterdam"},
    {7, "BRABANTWATER", "Brabant Water", "'s-Hertogenbosch"},
    {8, "WML", "Waterleiding Maatschappij Limburg", "Maastricht"},
    {9, "PWN", "PWN", "Velserbroek"},
    {10, "DUNEA", "Dunea", "Zoetermeer"},
    {11, "OASEN", "Oasen", "Gouda"},
    {12, "WMD", "WMD Drinkwater", "Assen"},
    {24, "WATERNET", "Waternet", "Amsterdam"},
    {25, "WBG", "Waterbedrijf Groningen", "Groningen"},
};

// These network IDs, like those in the two tables above, must exist in the reference data; the
// constructor raises when one is absent.
constexpr int64_t kNationalNetwork = 1;
constexpr int64_t kSpringNetwork = 3;
constexpr int64_t kOwnerRIVM = 1;
// Owner 1 is kOwnerRIVM, so the twelve provinces take 2 to 13.
int64_t ProvinceOwnerID(int aProvince) {
    return 2 + aProvince;
}
// Company owners follow the provinces: the first row of kCompanies gets 2 + 12 + 0 = 14 and the
// tenth gets 23. WriteOwners uses this same function, so wells and owner rows agree.
int64_t CompanyOwnerID(int64_t aMeetnetID) {
    for (size_t i = 0; i < std::size(kCompanies); ++i) {
        if (kCompanies[i].FMeetnetID == aMeetnetID)
            return 2 + kProvinceCount + static_cast<int64_t>(i);
    }
    // Reached only for a network ID without a row in kCompanies, for example after adding one to
    // FWaterCompanies alone.
    RaiseInternalError(QStringLiteral("6C1E5A0B-3F61-4C43-9A0E-5B2B8E4D7A11"));
}

// A laboratory's ID is its position in kLabs plus 1. PlanMonitoring and PlantTrendWells assign
// these IDs as plain numbers, so a new row belongs at the end.
struct TLab {
    const char* FCode;
    const char* FName;
    const char* FSeat;
    double FShareD, FShareQ; // of the below-limit results; the rest is R
};
const TLab kLabs[] = {
    {"RIVM-LAB", "RIVM Laboratorium", "Bilthoven", 0.80, 0.15},
    {"OMEGAM", "Eurofins Omegam", "Amsterdam", 0.50, 0.40},
    {"AQUALAB", "Aqualab Zuid", "Werkendam", 0.30, 0.30},
    {"HWL", "Het Waterlaboratorium", "Haarlem", 0.60, 0.20},
    {"VITENS-LAB", "Vitens Laboratorium", "Leeuwarden", 0.70, 0.10},
    {"AQUON", "AQUON", "Tiel", 0.40, 0.40},
};

// Indexed by TNetworkGroup in WriteRounds, so the names must keep the order of that enumeration.
const char* const kGroupNames[] = {"LMG", "PMG", "Bronnen Zuid-Limburg", "Drinkwaterbedrijven"};

// South Limburg, where the springs are.
constexpr int32_t kSpringMinX = 176000, kSpringMaxX = 204000, kSpringMinY = 307500, kSpringMaxY = 328000;

// Regions where one land use dominates: the bulb fields, the Westland greenhouses, the Betuwe orchards
// and the arable clay of the north, Flevoland and Zeeland.
struct TLandUseRegion {
    int FCategory; // index into the nine percentages
    int32_t FMinX, FMaxX, FMinY, FMaxY;
    // Multiplies the base weight of the category for wells inside the rectangle; it is not a
    // percentage.
    double FWeight;
};
// The order is shared by kLandUseBase, the first nine slots of FLandUse and the percentage columns
// of BUIS_META. The agricultural categories luPast to luFblb must stay adjacent, because
// PlanMonitoring sums and blanks them as one range.
enum { luPast, luMaiz, luAcro, luGrho, luOrch, luFblb, luUrba, luNatu, luSwat };
const TLandUseRegion kLandUseRegions[] = {
    {luFblb, 90000, 110000, 470000, 525000, 8.0},  {luGrho, 70000, 90000, 435000, 452000, 8.0},
    {luOrch, 140000, 185000, 425000, 445000, 5.0}, {luAcro, 200000, 270000, 560000, 610000, 4.0},
    {luAcro, 140000, 190000, 480000, 520000, 4.0}, {luAcro, 20000, 70000, 365000, 410000, 4.0},
};
// Relative weights, not percentages: PlanMonitoring multiplies each by a random draw and then
// scales the nine to a total of 100.
const double kLandUseBase[9] = {3.0, 1.2, 1.4, 0.1, 0.15, 0.15, 0.9, 1.2, 0.3};

// Halves round away from zero. A negative aDecimals rounds before the decimal point: 1234 with -1
// is scaled by 0.1 to 123.4, rounded to 123 and scaled back to 1230.
double RoundTo(double aValue, int aDecimals) {
    const double scale = std::pow(10.0, aDecimals);
    return std::round(aValue * scale) / scale;
}

// Three significant digits, as laboratories report (aDigits for other figures).
double RoundSignificant(double aValue, int aDigits = 3) {
    // The position of the first digit follows from the logarithm, so aValue must be greater than
    // zero. For 0.04567 the floor of the logarithm is -2, which gives 2 + 2 = 4 decimals and
    // 0.0457.
    const int decimals = aDigits - 1 - static_cast<int>(std::floor(std::log10(aValue)));
    return RoundTo(aValue, decimals);
}

// The plan marks an absent number with a special double; it has to become a database null here, or
// it would be stored as a real figure.
TDbValue OptionalDouble(double aValue) {
    return IsMissingDouble(aValue) ? TDbValue::Null() : TDbValue::Dbl(aValue);
}

TDbValue OptionalStamp(TDateTime aValue) {
    return IsMissingDateTime(aValue) ? TDbValue::Null() : TDbValue::Stamp(aValue);
}

// The fixed substances the application's own scripts and reports refer to are always measured.
bool AlwaysMeasured(int64_t aStofID) {
    // These IDs skip the left-out draw, get an availability of 1 and go into the core package
    // instead of a family package.
    return aStofID == 258 || aStofID == 563 || aStofID == 738;
}

} // namespace

// All checks come before the planning, so a bad option or an incomplete reference set raises
// before any well is drawn.
TDemoGenerator::TDemoGenerator(const TReferenceData& aReference, const TCountryOutline& aOutline,
                               const TDemoOptions& aOptions)
    : FReference(aReference), FOutline(aOutline), FOptions(aOptions) {
    if (FOptions.FValues < 1)
        throw Exception(Format("The number of values must be at least 1, not %d", {FOptions.FValues}));
    // Guarantees a period of at least one year, which the draws up to years - 1 and the numbering
    // in MeetrondeID rely on.
    if (FOptions.FLastYear < FOptions.FFirstYear)
        throw Exception(QStringLiteral("The last year lies before the first year"));
    // Wells are later linked to networks by the fixed IDs of the tables above, so each of those is
    // looked up here first.
    std::set<int64_t> networks;
    for (const TMeetnetInfo& meetnet : FReference.Meetnetten())
        networks.insert(meetnet.FMeetnetID);
    const auto requireNetwork = [&](int64_t aID) {
        if (!networks.count(aID))
            throw Exception(Format("The reference data lacks the network with ID %d", {aID}));
    };
    requireNetwork(kNationalNetwork);
    requireNetwork(kSpringNetwork);
    for (const TProvince& province : kProvinces)
        requireNetwork(province.FMeetnetID);
    for (const TCompany& company : kCompanies)
        requireNetwork(company.FMeetnetID);
    // PlanMonitoring draws from the packages that PlanSubstances builds, so the order of these two
    // calls is fixed.
    PlanSubstances();
    PlanMonitoring();
}

// Chooses the substances, gives each its limits and its chance of being found, and groups them
// into packages that are analysed together.
void TDemoGenerator::PlanSubstances() {
    // The map puts the substances in ID order whatever the order of the reference rows, and with
    // it the contents of the packages. With a repeated ID the last row counts.
    std::map<int64_t, const TStofInfo*> byID;
    for (const TStofInfo& stof : FReference.Stoffen())
        byID[stof.FStofID] = &stof;
    std::map<int64_t, int64_t> parentOf;
    for (const TStofRelatieInfo& relatie : FReference.Relaties()) {
        // Only relations of type M link a metabolite to its parent; when a metabolite has several,
        // the first one read is kept.
        if (relatie.FTypeCode == QLatin1String("M") && !parentOf.count(relatie.FStofIDOut))
            parentOf[relatie.FStofIDOut] = relatie.FStofIDIn;
    }
    // Dichlobenil's metabolites are linked by the content corrections, not by the reference file.
    parentOf.emplace(258, 563);
    // As above, emplace leaves a link that the reference data already gave untouched.
    parentOf.emplace(738, 563);

    // A substance is analysed together with the others of its kind; a metabolite with its parent's.
    const auto family = [&](const TStofInfo& aStof) {
        // A metabolite without a product group of its own climbs to its parent until a group is
        // found. A substance that finds none ends up in the last family.
        const TStofInfo* stof = &aStof;
        // The limit of four steps also ends the walk when relations form a circle.
        for (int depth = 0; depth < 4 && stof->FProductGroepCode.isEmpty(); ++depth) {
            const auto parent = parentOf.find(stof->FStofID);
            if (parent == parentOf.end() || !byID.count(parent->second))
                break;
            stof = byID[parent->second];
        }
        const QString group = stof->FProductGroepCode;
        if (group == QLatin1String("H"))
            return 0;
        if (group == QLatin1String("F"))
            return 1;
        if (group == QLatin1String("I") || group == QLatin1String("A") || group == QLatin1String("N") ||
            group == QLatin1String("R"))
            return 2;
        return 3;
    };

    // Holds indexes into FSubstances, one list for each of the four numbers that the family
    // function returns.
    std::vector<std::vector<size_t>> families(4);
    // The substances every laboratory reports form a package of their own, analysed in nearly every
    // sample, so that a few substances hold far more values than the rest, as in real monitoring.
    std::vector<size_t> core;
    for (const auto& [stofID, stof] : byID) {
        // Leaves out about 8 percent of the other substances. The draw has a stream per substance,
        // so adding one to the reference data does not change which others are left out.
        if (!AlwaysMeasured(stofID) &&
            TRandom::Stream(FOptions.FSeed, StreamID(skLeftOut, stofID)).Chance(0.08))
            continue;
        // Each substance's properties come from its own stream too, and within it the order of the
        // draws matters: an extra draw shifts the properties drawn after it.
        TRandom random = TRandom::Stream(FOptions.FSeed, StreamID(skSubstance, stofID));
        TSubstance substance;
        substance.FStofID = stofID;
        const double limits[] = {0.01, 0.02, 0.03, 0.05};
        substance.FDetectionLimit = limits[random.Range(0, 3)];
        // Three times the detection limit: 0.03, 0.06, 0.09 or 0.15.
        substance.FQuantLimit = RoundTo(3.0 * substance.FDetectionLimit, 2);
        // A detection limit of 0.01 or 0.02 goes with 0.05, the higher two with 0.1. The reporting
        // limit is therefore not the highest in each case: with 0.02 the quantification limit is
        // 0.06.
        substance.FReportingLimit = substance.FDetectionLimit >= 0.03 ? 0.1 : 0.05;
        // Metabolites without a product group of their own. WriteValues does not let their chance
        // of being found decline after an end year.
        substance.FPersistent = stof->FProductGroepCode.isEmpty() && parentOf.count(stofID);
        substance.FEindJaar = stof->FEindJaar;
        if (stofID == 258)
            substance.FDetectChance = 0.25; // BAM: the most frequently found substance in Dutch groundwater
        else if (substance.FPersistent)
            substance.FDetectChance = random.Uniform(0.03, 0.15);
        else if (stof->FProductGroepCode == QLatin1String("H"))
            substance.FDetectChance = random.Uniform(0.01, 0.06);
        else
            substance.FDetectChance = random.Uniform(0.003, 0.03);
        // Stored as a logarithm for the lognormal draw in WriteValues: before the influence of hot
        // spots, the median found concentration is 1.5 to 4 times the detection limit.
        substance.FLogMedianFactor = std::log(random.Uniform(1.5, 4.0));
        substance.FLogSigma = random.Uniform(0.8, 1.4);
        // The chance that an analysis of the package reports this substance; AddAnalysis draws
        // against it.
        substance.FAvailability = AlwaysMeasured(stofID) ? 1.0 : random.Uniform(0.55, 1.0);
        const int64_t hotSpots = random.Range(1, 3);
        for (int64_t i = 0; i < hotSpots; ++i) {
            TSubstance::THotSpot spot;
            // Draws from the bounding box until the point falls on land, so the loop needs an
            // outline that contains some land.
            do {
                spot.FX = random.Uniform(FOutline.MinX(), FOutline.MaxX());
                spot.FY = random.Uniform(FOutline.MinY(), FOutline.MaxY());
            } while (!FOutline.Contains(spot.FX, spot.FY));
            // The radius is in metres, like the RD coordinates, and serves as the standard
            // deviation of a bell curve; the factor applies at its centre.
            spot.FRadius = random.Uniform(10000.0, 40000.0);
            spot.FFactor = random.Uniform(4.0, 10.0);
            substance.FHotSpots.push_back(spot);
        }
        (AlwaysMeasured(stofID) ? core : families[family(*stof)]).push_back(FSubstances.size());
        // The index was taken from the size just before this push, so the two statements must stay
        // in this order.
        FSubstances.push_back(std::move(substance));
    }
    if (!core.empty()) {
        // The position is remembered because PlanMonitoring gives this package its own, much
        // higher chance.
        FCorePackage = FPackages.size();
        FPackages.push_back(core);
    }
    // Packages of at most twelve substances, in ID order within a family.
    for (const std::vector<size_t>& members : families) {
        if (members.empty())
            continue;
        // Rounds up, and the bounds below spread the remainder: 25 substances give 3 packages with
        // bounds 0, 8, 16 and 25, so 8, 8 and 9 members instead of 12, 12 and 1. A package has to
        // fit the 32 bits that AddAnalysis can set in its mask.
        const size_t count = (members.size() + 11) / 12;
        for (size_t p = 0; p < count; ++p) {
            const size_t begin = members.size() * p / count;
            const size_t end = members.size() * (p + 1) / count;
            FPackages.emplace_back(members.begin() + begin, members.begin() + end);
        }
    }
}

// Sets the coordinates and the province. AssignNetworks reads that province, so this call has to
// come first.
void TDemoGenerator::PlaceWell(TRandom& aRandom, TWell& aWell, bool aSpring) const {
    double x = 0, y = 0;
    for (;;) {
        // Springs are drawn from the rectangle in South Limburg instead of the whole country, but
        // must pass the same land test.
        if (aSpring) {
            x = aRandom.Uniform(kSpringMinX, kSpringMaxX);
            y = aRandom.Uniform(kSpringMinY, kSpringMaxY);
        } else {
            x = aRandom.Uniform(FOutline.MinX(), FOutline.MaxX());
            y = aRandom.Uniform(FOutline.MinY(), FOutline.MaxY());
        }
        if (FOutline.Contains(x, y))
            break;
    }
    // The land test and the province use the unrounded point; only whole metres are stored.
    aWell.FX = static_cast<int32_t>(std::lround(x));
    aWell.FY = static_cast<int32_t>(std::lround(y));
    int nearest = 0;
    double best = 0;
    for (int p = 0; p < kProvinceCount; ++p) {
        const double dx = x - kProvinces[p].FX, dy = y - kProvinces[p].FY;
        // The squared distance orders the provinces the same way as the distance itself, so no
        // root is needed.
        const double distance = dx * dx + dy * dy;
        // The first province sets the starting value; at equal distances the earlier row is kept.
        if (p == 0 || distance < best) {
            best = distance;
            nearest = p;
        }
    }
    // A spring belongs to Limburg whichever centre happens to be nearest.
    aWell.FProvince = aSpring ? kLimburg : nearest;
}

// Gives a well other than a spring its group, networks and owner.
void TDemoGenerator::AssignNetworks(TRandom& aRandom, TWell& aWell) const {
    const TProvince& province = kProvinces[aWell.FProvince];
    // Picks one of the province's companies with equal chances: a row {10, 11, 6} counts 3 and
    // draws index 0 to 2.
    const auto company = [&] {
        int count = 0;
        while (count < 3 && province.FWaterCompanies[count] != 0)
            ++count;
        return province.FWaterCompanies[aRandom.Range(0, count - 1)];
    };
    // One draw splits the wells into 25 percent national, 45 percent provincial and 30 percent
    // water company.
    const double kind = aRandom.Uniform();
    if (kind < 0.25) {
        aWell.FGroup = ngNational;
        aWell.FMeetnetIDs = {kNationalNetwork};
        aWell.FPutEigenaarID = kOwnerRIVM;
    } else if (kind < 0.70) {
        aWell.FGroup = ngProvincial;
        aWell.FMeetnetIDs = {province.FMeetnetID};
        aWell.FPutEigenaarID = ProvinceOwnerID(aWell.FProvince);
    } else {
        aWell.FGroup = ngWaterCompany;
        aWell.FMeetnetIDs = {company()};
        // The owner follows from the first network, and the second network added below does not
        // change it.
        aWell.FPutEigenaarID = CompanyOwnerID(aWell.FMeetnetIDs.front());
    }
    // Provinces measure in some of the national wells, and water companies share wells with provinces.
    if (!FOptions.FOneNetworkPerWell && aRandom.Chance(0.08)) {
        // The company's network has to stay in front, because PlanMonitoring reads the first entry
        // to choose the laboratory. With FOneNetworkPerWell the chance is not drawn at all, so
        // that option also shifts the later draws of the same stream.
        if (aWell.FGroup == ngWaterCompany)
            aWell.FMeetnetIDs.push_back(province.FMeetnetID);
        else if (aWell.FGroup == ngNational)
            aWell.FMeetnetIDs.push_back(province.FMeetnetID);
        else
            aWell.FMeetnetIDs.insert(aWell.FMeetnetIDs.begin(), kNationalNetwork);
    }
}

// Adds one analysis of a package to a sample and counts the values it will yield.
void TDemoGenerator::AddAnalysis(size_t aSample, size_t aPackage) {
    // The ID is the position in FAnalyses plus 1, and it also selects the random streams of the
    // analysis, so its contents depend on how many analyses were planned before it.
    TAnalysis analysis{static_cast<int64_t>(FAnalyses.size()) + 1, aSample, aPackage, 0};
    // Not every substance of a package is reported every time; its own stream keeps this apart from
    // the plan's draws.
    TRandom random =
        TRandom::Stream(FOptions.FSeed, StreamID(skSubset, static_cast<uint64_t>(analysis.FAnalyseID)));
    const std::vector<size_t>& members = FPackages[aPackage];
    for (size_t i = 0; i < members.size(); ++i) {
        // Bit i stands for member i of the package; WriteValues tests the same bits in the same
        // order.
        if (random.Chance(FSubstances[members[i]].FAvailability))
            analysis.FMask |= 1u << i;
    }
    // When no substance was drawn the first member is reported, so an analysis has at least one
    // value.
    if (analysis.FMask == 0)
        analysis.FMask = 1;
    // One set bit becomes one MEETWAARDE row, so the planning knows the row count before any value
    // exists.
    FPlannedValues += std::popcount(analysis.FMask);
    FAnalyses.push_back(analysis);
}

// Numbers the rounds without gaps from 1, year by year within a group. For 2000 to 2020 there are
// 21 years, so group 2 in 2005 gives 2 * 21 + 5 + 1 = 48. WriteRounds writes its rows with the
// same formula.
int64_t TDemoGenerator::MeetrondeID(TNetworkGroup aGroup, int32_t aYear) const {
    const int32_t years = FOptions.FLastYear - FOptions.FFirstYear + 1;
    return static_cast<int64_t>(aGroup) * years + (aYear - FOptions.FFirstYear) + 1;
}

// Builds wells, their tubes, the tubes' samples and the samples' analyses in nested loops until
// the requested number of values is planned. The target is checked before each sample, so the last
// sample may pass it by the remainder of its packages.
void TDemoGenerator::PlanMonitoring() {
    // One stream runs through all the loops here, so an added or removed draw changes everything
    // planned after it.
    TRandom random = TRandom::Stream(FOptions.FSeed, StreamID(skPlan, 0));
    const int32_t years = FOptions.FLastYear - FOptions.FFirstYear + 1;
    // The chance per sample that a package other than the core is analysed, indexed by
    // TNetworkGroup.
    const double packageChance[ngCount] = {0.17, 0.13, 0.18, 0.11};
    constexpr double corePackageChance = 0.9;

    // The planted wells count towards the wells asked for.
    const bool planting =
        std::any_of(FSubstances.begin(), FSubstances.end(),
                    [](const TSubstance& aSubstance) { return aSubstance.FStofID == PlantedStofID; });
    // May become negative when few wells are asked for; the second condition of the loop is then
    // already met.
    const int64_t wellsBeforePlanted = FOptions.FWells - (planting ? ptCount : 0);
    // Both targets must be reached. Once there are enough values but too few wells, the loop still
    // adds wells, and those get no tubes because the tube loop tests the value target as well.
    while (FPlannedValues < FOptions.FValues || static_cast<int64_t>(FWells.size()) < wellsBeforePlanted) {
        TWell well;
        well.FPutID = static_cast<int64_t>(FWells.size()) + 1;
        // One well in 25 is a spring: those with IDs 3, 28, 53 and so on.
        const bool spring = well.FPutID % 25 == 3;
        PlaceWell(random, well, spring);
        if (spring) {
            well.FTypeBron = 1;
            well.FGroup = ngSprings;
            well.FMeetnetIDs = {kSpringNetwork};
            well.FPutEigenaarID = ProvinceOwnerID(kLimburg);
        } else {
            well.FTypeBron = 0;
            AssignNetworks(random, well);
        }
        const size_t wellIndex = FWells.size();
        FWells.push_back(well);

        // A spring has one tube, a national well two or three and the others one to three.
        const int64_t tubeCount = spring ? 1 : random.Range(well.FGroup == ngNational ? 2 : 1, 3);
        for (int64_t nr = 1; nr <= tubeCount && FPlannedValues < FOptions.FValues; ++nr) {
            TTube tube;
            tube.FBuisID = static_cast<int64_t>(FTubes.size()) + 1;
            tube.FWell = wellIndex;
            tube.FBuisNr = static_cast<int32_t>(nr);
            tube.FTop = tube.FBottom = MissingDouble;
            // Springs, and about 3 percent of the other tubes, keep missing depths and so exercise
            // the null columns.
            if (!spring && !random.Chance(0.03)) {
                // Shallow, middle and deep screens as the national network places them.
                const double tops[3][2] = {{5.0, 10.0}, {15.0, 22.0}, {30.0, 45.0}};
                // The tube number selects the depth range, so it may not exceed 3. The second
                // tube, for instance, starts between 15 and 22 metres and is 1 to 5 metres long.
                tube.FTop = RoundTo(random.Uniform(tops[nr - 1][0], tops[nr - 1][1]), 2);
                tube.FBottom = RoundTo(tube.FTop + random.Uniform(1.0, nr == 1 ? 3.0 : 5.0), 2);
            }
            tube.FHasLandUse = random.Chance(0.92);
            tube.FLandUse.fill(MissingDouble);
            // Neutral value for an unknown share: in WriteValues it gives the factor 0.2 + 1.6 *
            // 50 / 100 = 1.
            tube.FAgriShare = 50.0;
            if (tube.FHasLandUse) {
                double weights[9];
                double total = 0;
                for (int c = 0; c < 9; ++c) {
                    double base = kLandUseBase[c];
                    for (const TLandUseRegion& region : kLandUseRegions) {
                        // The edges belong to the region. A well in the bulb fields raises the
                        // weight for luFblb from 0.15 to 0.15 * 8 = 1.2, which makes that use
                        // likely to dominate but not certain.
                        if (region.FCategory == c && well.FX >= region.FMinX && well.FX <= region.FMaxX &&
                            well.FY >= region.FMinY && well.FY <= region.FMaxY)
                            base *= region.FWeight;
                    }
                    // An exponential draw, scaled by the base weight, gives shares that vary
                    // strongly between tubes. Subtracting from 1 keeps a draw of 0 away from the
                    // logarithm.
                    weights[c] = -std::log(1.0 - random.Uniform()) * base;
                    total += weights[c];
                }
                double sum = 0;
                int largest = 0;
                for (int c = 0; c < 9; ++c) {
                    tube.FLandUse[c] = RoundTo(100.0 * weights[c] / total, 2);
                    sum += tube.FLandUse[c];
                    if (tube.FLandUse[c] > tube.FLandUse[largest])
                        largest = c;
                }
                // Rounding leaves a few hundredths; the largest share absorbs them so the sum is 100.
                tube.FLandUse[largest] = RoundTo(tube.FLandUse[largest] + (100.0 - sum), 2);
                // Computed before some percentages are blanked below, because it steers the chance
                // of finding a substance.
                tube.FAgriShare = 0;
                for (int c = luPast; c <= luFblb; ++c)
                    tube.FAgriShare += tube.FLandUse[c];
                // In about 3 percent of these tubes the six agricultural percentages are unknown
                // while the other three stay, and the share returns to its neutral value.
                if (random.Chance(0.03)) {
                    for (int c = luPast; c <= luFblb; ++c)
                        tube.FLandUse[c] = MissingDouble;
                    tube.FAgriShare = 50.0;
                }
                // Travel time of the water to the screen grows with its depth.
                const double depth = IsMissingDouble(tube.FTop) ? 10.0 : (tube.FTop + tube.FBottom) / 2.0;
                // The other two figures are multiples below and above this one, so the order of
                // the percentiles holds. At a depth of 20 and a factor of 2 it is 40, the 5th
                // percentile lies between 8 and 20 and the 95th between 80 and 160.
                const double p50 = depth * random.Uniform(0.8, 3.0);
                tube.FLandUse[9] = RoundTo(p50 * random.Uniform(0.2, 0.5), 1);
                tube.FLandUse[10] = RoundTo(p50, 1);
                tube.FLandUse[11] = RoundTo(p50 * random.Uniform(2.0, 4.0), 1);
            }
            const size_t tubeIndex = FTubes.size();
            FTubes.push_back(tube);

            // Four in five tubes start within the first nine years, or within the whole period
            // when it is shorter; the others start in an arbitrary year.
            const int32_t start =
                FOptions.FFirstYear + static_cast<int32_t>(random.Chance(0.8)
                                                               ? random.Range(0, std::min(8, years - 1))
                                                               : random.Range(0, years - 1));
            // Repeated entries act as weights: 1 and 6 years have a chance of 10 percent each, 2
            // to 5 years 20 percent each.
            const int64_t intervals[] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6};
            const int64_t interval = spring ? random.Range(1, 2) : intervals[random.Range(0, 9)];
            for (int32_t year = start; year <= FOptions.FLastYear && FPlannedValues < FOptions.FValues;
                 year += static_cast<int32_t>(interval)) {
                // About one visit in ten is missed; the loop still moves on by the interval.
                if (!random.Chance(0.9))
                    continue;
                TSample sample;
                sample.FMonsterID = static_cast<int64_t>(FSamples.size()) + 1;
                sample.FTube = tubeIndex;
                sample.FYear = year;
                // A sample without a date keeps its year, which the round and the end-year factor
                // need. Days stop at 28 so that the date exists in each month.
                sample.FDate = random.Chance(0.03) ? MissingDateTime
                                                   : EncodeDate(year, static_cast<int>(random.Range(3, 11)),
                                                                static_cast<int>(random.Range(1, 28)));
                // One draw gives code 1 to 2 percent of the samples, code 2 to 1 percent and code
                // 0 to the rest.
                const double quality = random.Uniform();
                sample.FKwaliteitsCode = quality < 0.02 ? 1 : quality < 0.03 ? 2 : 0;
                sample.FMeetrondeID = MeetrondeID(well.FGroup, year);
                // National and provincial samples change laboratory from 2012 on, so a series can
                // contain different ways of reporting below a limit.
                const bool later = year >= 2012;
                switch (well.FGroup) {
                case ngNational:
                    sample.FLabID = later ? 2 : 1;
                    break;
                case ngProvincial:
                    // Even provinces go from laboratory 2 to 6 in 2012 and odd ones from 6 to 2:
                    // province 0 gives 0 % 2 = 0 and laboratory 2 in 2010, and (0 + 1) % 2 = 1 and
                    // laboratory 6 in 2012.
                    sample.FLabID = (well.FProvince + (later ? 1 : 0)) % 2 == 0 ? 2 : 6;
                    break;
                case ngSprings:
                    sample.FLabID = 3;
                    break;
                default: {
                    // The first network is the company's own, also when the province's was added
                    // behind it.
                    const int64_t net = well.FMeetnetIDs.front();
                    sample.FLabID = (net == 9 || net == 10 || net == 24)   ? 4
                                    : (net == 5 || net == 12 || net == 25) ? 5
                                                                           : 3;
                }
                }
                const size_t sampleIndex = FSamples.size();
                FSamples.push_back(sample);

                // Remembered to detect a sample for which no package was drawn; such a sample gets
                // one random package below.
                const size_t firstAnalysis = FAnalyses.size();
                for (size_t p = 0; p < FPackages.size(); ++p) {
                    if (random.Chance(p == FCorePackage ? corePackageChance : packageChance[well.FGroup]))
                        AddAnalysis(sampleIndex, p);
                }
                if (FAnalyses.size() == firstAnalysis)
                    AddAnalysis(sampleIndex, static_cast<size_t>(random.Range(
                                                 0, static_cast<int64_t>(FPackages.size()) - 1)));
            }
        }
    }
    // Comes last, so the planted wells take the highest IDs and leave those of the random wells
    // alone. Their values come on top of the requested number.
    PlantTrendWells();
}

// Adds one well with one tube for each planted kind, with two samples a year of a single substance
// whose course over the years is known in advance.
void TDemoGenerator::PlantTrendWells() {
    const auto stof = std::find_if(FSubstances.begin(), FSubstances.end(), [](const TSubstance& aSubstance) {
        return aSubstance.FStofID == PlantedStofID;
    });
    // Without the substance in the plan there are no limits to build on, so nothing is planted.
    if (stof == FSubstances.end())
        return;
    TRandom random = TRandom::Stream(FOptions.FSeed, StreamID(skPlanted, 0));
    // The substance's limits, highest first, with the codes they are reported under.
    std::vector<std::pair<double, int>> limits = {
        {stof->FDetectionLimit, 0}, {stof->FQuantLimit, 1}, {stof->FReportingLimit, 2}};
    // Sorting is needed because the order depends on the detection limit: 0.02 gives 0.06, 0.05,
    // 0.02 with codes 1, 2, 0, while 0.01 gives 0.05, 0.03, 0.01 with codes 2, 1, 0.
    std::sort(limits.begin(), limits.end(), std::greater<>());
    const double highestLimit = limits.front().first;
    // Covers the last PlantedYears years, or the whole period when that is shorter.
    const int32_t firstYear = std::max(FOptions.FFirstYear, FOptions.FLastYear - PlantedYears + 1);
    for (int kind = 0; kind < ptCount; ++kind) {
        TWell well;
        well.FPutID = static_cast<int64_t>(FWells.size()) + 1;
        well.FTypeBron = 0;
        PlaceWell(random, well, false);
        AssignNetworks(random, well);
        const size_t wellIndex = FWells.size();
        FWells.push_back(well);
        TTube tube;
        tube.FBuisID = static_cast<int64_t>(FTubes.size()) + 1;
        tube.FWell = wellIndex;
        tube.FBuisNr = 1;
        tube.FTop = RoundTo(random.Uniform(5.0, 10.0), 2);
        tube.FBottom = RoundTo(tube.FTop + random.Uniform(1.0, 3.0), 2);
        tube.FAgriShare = 50.0;
        tube.FHasLandUse = false;
        tube.FLandUse.fill(MissingDouble);
        const size_t tubeIndex = FTubes.size();
        FTubes.push_back(tube);

        // A level well above every limit, so that the shapes stay above them.
        const double base = highestLimit * random.Uniform(3.0, 5.0);
        const int32_t years = FOptions.FLastYear - firstYear + 1;
        for (int32_t i = 0; i < years; ++i) {
            const int32_t year = firstYear + i;
            // The lower bound of 1 avoids a division by zero when the period is a single year; x
            // is then 0.
            const double x = static_cast<double>(i) / std::max(1, years - 1); // 0 .. 1 over the period
            // Noise smaller than a year's step, so the rises and falls stay steady.
            const double noise = base * 0.02 * random.Uniform(-1.0, 1.0);
            double level = base;
            switch (kind) {
            case ptRise:
                // Runs from 0.5 to 2.5 times the base. As the base is at least 3 times the highest
                // limit, even the lowest level, with noise and the April reduction, stays above
                // it.
                level = base * (0.5 + 2.0 * x) + noise;
                break;
            case ptFall:
                level = base * (2.5 - 2.0 * x) + noise;
                break;
            case ptRiseThenFall:
                // A parabola that is 0.5 times the base at both ends and 2.5 times halfway, where
                // 2x - 1 is zero.
                level = base * (0.5 + 2.0 * (1.0 - (2 * x - 1) * (2 * x - 1))) + noise;
                break;
            default:
                // Alternately above and below the level: no trend, whatever the draws.
                level = base * (1.0 + (i % 2 == 0 ? 1 : -1) * random.Uniform(0.05, 0.15));
                break;
            }
            // Four digits: the planted levels fall less often on the exact middle of two rounded figures,
            // where percentiles computed in another order may round either way.
            for (int half = 0; half < 2; ++half) {
                TSample sample;
                sample.FMonsterID = static_cast<int64_t>(FSamples.size()) + 1;
                sample.FTube = tubeIndex;
                sample.FYear = year;
                // One sample falls in April and one in October, so the two of a year stay in
                // order.
                sample.FDate = EncodeDate(year, half == 0 ? 4 : 10, static_cast<int>(random.Range(1, 28)));
                sample.FKwaliteitsCode = 0;
                sample.FMeetrondeID = MeetrondeID(well.FGroup, year);
                sample.FLabID = year >= 2012 ? 2 : 1;
                FSamples.push_back(sample);
                // SIZE_MAX in place of a package tells WriteValues to skip this analysis in its
                // random loop. The sample must already be in FSamples, since its index is taken
                // from the size.
                FAnalyses.push_back(
                    {static_cast<int64_t>(FAnalyses.size()) + 1, FSamples.size() - 1, SIZE_MAX, 0});
                // The two halves lie 2 percent below and above the year's level: 0.5 gives 0.49
                // and 0.51. Code 3 marks a found value.
                TPlantedValue value{FAnalyses.size() - 1,
                                    RoundSignificant(level * (half == 0 ? 0.98 : 1.02), 4), 3};
                // Nearly all samples of this kind carry the lowest limit. Only the years at a
                // quarter and three quarters are left out: with 20 years those are i = 5 and i =
                // 15.
                if (kind == ptMostlyCensored && i != years / 4 && i != 3 * years / 4) {
                    value.FValue = limits.back().first;
                    value.FCode = limits.back().second;
                } else if (kind == ptFallingLimit && half == 0) {
                    // The April samples step down from the highest limit to the lowest in three
                    // parts. With 20 years, i = 0 to 6 gives 0, 7 to 13 gives 1 and 14 to 19 gives
                    // 2, while the October samples keep their found values.
                    const auto& [limit, code] =
                        limits[std::min<size_t>(2, static_cast<size_t>(3 * i / years))];
                    value.FValue = limit;
                    value.FCode = code;
                } else if (kind == ptMostlyCensored) {
                    // Reached only in the two years excluded above, which get a found value
                    // clearly above the limits.
                    value.FValue = RoundSignificant(2 * highestLimit);
                }
                FPlantedValues.push_back(value);
                // Keeps the planned total equal to the number of rows, which the progress reports
                // use as their end value.
                ++FPlannedValues;
            }
        }
    }
}

// Writes the tables in an order where owners, laboratories, rounds, wells, tubes and samples
// precede the rows that refer to them. The plan is only read.
void TDemoGenerator::WriteTo(TRowSink& aSink, const TDemoProgress& aProgress) const {
    const auto report = [&](const char* aTable, int64_t aRows) {
        // The callback is optional and is tested before each use. WriteValues receives it directly
        // because it also reports halfway.
        if (aProgress)
            aProgress(QString::fromLatin1(aTable), aRows, aRows);
    };
    WriteOwners(aSink);
    WriteLabs(aSink);
    WriteRounds(aSink);
    WriteWells(aSink);
    report("PUT", static_cast<int64_t>(FWells.size()));
    WriteTubes(aSink);
    WriteLandUse(aSink);
    report("BUIS", static_cast<int64_t>(FTubes.size()));
    WriteSamples(aSink);
    report("MONSTER", static_cast<int64_t>(FSamples.size()));
    WriteValues(aSink, aProgress);
}

void TDemoGenerator::WriteOwners(TRowSink& aSink) const {
    aSink.BeginTable(QStringLiteral("PUTEIGENAAR"),
                     {QStringLiteral("PUTEIGENAARID"), QStringLiteral("PUTEIGENAARCODE"),
                      QStringLiteral("NAAM"), QStringLiteral("PLAATS")});
    // Names and places go through UTF-8 because some contain accented letters; the codes are plain
    // ASCII.
    const auto row = [&](int64_t aID, const QString& aCode, const char* aName, const char* aSeat) {
        const TDbValue values[] = {TDbValue::Int(aID), TDbValue::Text(aCode),
                                   TDbValue::Text(QString::fromUtf8(aName)),
                                   TDbValue::Text(QString::fromUtf8(aSeat))};
        aSink.AddRow(values);
    };
    row(kOwnerRIVM, QStringLiteral("RIVM"), "Rijksinstituut voor Volksgezondheid en Milieu", "Bilthoven");
    for (int p = 0; p < kProvinceCount; ++p)
        row(ProvinceOwnerID(p), QStringLiteral("P") + QString::fromLatin1(kProvinces[p].FCode),
            kProvinces[p].FName, kProvinces[p].FSeat);
    for (const TCompany& company : kCompanies)
        row(CompanyOwnerID(company.FMeetnetID), QString::fromLatin1(company.FCode), company.FName,
            company.FSeat);
    aSink.EndTable();
}

void TDemoGenerator::WriteLabs(TRowSink& aSink) const {
    aSink.BeginTable(QStringLiteral("LAB"), {QStringLiteral("LABID"), QStringLiteral("LABCODE"),
                                             QStringLiteral("NAAM"), QStringLiteral("PLAATS")});
    // Counts along with kLabs, which yields the laboratory IDs that the samples already carry.
    int64_t id = 0;
    for (const TLab& lab : kLabs) {
        const TDbValue values[] = {TDbValue::Int(++id), TDbValue::Text(QString::fromLatin1(lab.FCode)),
                                   TDbValue::Text(QString::fromUtf8(lab.FName)),
                                   TDbValue::Text(QString::fromUtf8(lab.FSeat))};
        aSink.AddRow(values);
    }
    aSink.EndTable();
}

void TDemoGenerator::WriteRounds(TRowSink& aSink) const {
    aSink.BeginTable(QStringLiteral("MEETRONDE"),
                     {QStringLiteral("MEETRONDEID"), QStringLiteral("NAAM"), QStringLiteral("JAAR"),
                      QStringLiteral("BEGINDATUM"), QStringLiteral("EINDDATUM")});
    // Writes a round for each combination of group and year, including those without samples, so
    // that each ID from MeetrondeID has its row.
    for (int group = 0; group < ngCount; ++group) {
        for (int32_t year = FOptions.FFirstYear; year <= FOptions.FLastYear; ++year) {
            const TDbValue values[] = {TDbValue::Int(MeetrondeID(static_cast<TNetworkGroup>(group), year)),
                                       TDbValue::Text(Format("%s %d", {kGroupNames[group], year})),
                                       TDbValue::Int(year), TDbValue::Stamp(EncodeDate(year, 1, 1)),
                                       TDbValue::Stamp(EncodeDate(year, 12, 31))};
            aSink.AddRow(values);
        }
    }
    aSink.EndTable();
}

void TDemoGenerator::WriteWells(TRowSink& aSink) const {
    // Index 1 keeps these draws apart from the plan, which uses index 0: changing the well details
    // here does not move any well or sample.
    TRandom random = TRandom::Stream(FOptions.FSeed, StreamID(skPlan, 1));
    // A fixed date instead of the current one, so that two runs with the same options give the
    // same rows.
    const TDateTime stamp = EncodeDate(2025, 1, 15);
    aSink.BeginTable(QStringLiteral("PUT"),
                     {QStringLiteral("PUTID"), QStringLiteral("CODE"), QStringLiteral("CODETNO"),
                      QStringLiteral("PUTGROEP"), QStringLiteral("TYPEBRON"),
                      QStringLiteral("JAARINRICHTING"), QStringLiteral("DATUMINRICHTING"),
                      QStringLiteral("PUTEIGENAARID"), QStringLiteral("X_RD"), QStringLiteral("Y_RD"),
                      QStringLiteral("KWALITEITSCODE"), QStringLiteral("CREATIONDATE"),
                      QStringLiteral("MODIFICATIONDATE")});
    for (const TWell& well : FWells) {
        // The register's codes are built from the map sheet (a 40 by 25 km grid) and a serial number.
        const int column = std::clamp(well.FX / 40000, 0, 7);
        // Rows count from the north downwards and are clamped to the sheets that exist. The point
        // 120000, 510000 lies in column 3 and row 115000 / 25000 = 4.
        const int row = std::clamp((625000 - well.FY) / 25000, 0, 13);
        // Two columns share a sheet number and the letter tells the parts apart: column 3 and row
        // 4 give 4 * 4 + 1 + 1 = 18 and the letter A + 4 + 0 = E, so well 123 becomes B18E0123.
        const QString codeTNO = Format("B%.2d%s%.4d", {row * 4 + column / 2 + 1,
                                                       QString(QChar(u'A' + (column % 2) * 4 + row % 4)),
                                                       static_cast<int>(well.FPutID % 10000)});
        const QString prefix = well.FGroup == ngNational  ? QStringLiteral("LMG")
                               : well.FGroup == ngSprings ? QStringLiteral("BRON")
                               : well.FGroup == ngWaterCompany
                                   ? QStringLiteral("WB")
                                   : QString::fromLatin1(kProvinces[well.FProvince].FCode);
        const QString code = Format("%s%.5d", {prefix, static_cast<int>(well.FPutID)});
        // The first matching condition counts: springs get löss, the east and the south sand, and
        // of the remaining wells south of 500000 one in three gets peat. What is left is clay.
        const QString soil = well.FTypeBron == 1                          ? QStringLiteral("löss")
                             : well.FX > 150000 || well.FY < 420000       ? QStringLiteral("zand")
                             : (well.FPutID % 3 == 0) && well.FY < 500000 ? QStringLiteral("veen")
                                                                          : QStringLiteral("klei");
        TDbValue jaar = TDbValue::Null();
        TDbValue datum = TDbValue::Null();
        // One draw decides both columns: up to 0.05 neither is known, up to 0.10 only the year,
        // and above that both. A date therefore does not occur without its year, and the two
        // agree.
        const double known = random.Uniform();
        if (known > 0.05) {
            const int32_t year = static_cast<int32_t>(random.Range(1975, 1999));
            jaar = TDbValue::Int(year);
            if (known > 0.10)
                datum = TDbValue::Stamp(EncodeDate(year, static_cast<int>(random.Range(1, 12)),
                                                   static_cast<int>(random.Range(1, 28))));
        }
        const TDbValue values[] = {TDbValue::Int(well.FPutID),
                                   TDbValue::Text(code),
                                   TDbValue::Text(codeTNO),
                                   TDbValue::Text(soil),
                                   TDbValue::Int(well.FTypeBron),
                                   jaar,
                                   datum,
                                   TDbValue::Int(well.FPutEigenaarID),
                                   TDbValue::Int(well.FX),
                                   TDbValue::Int(well.FY),
                                   TDbValue::Int(random.Chance(0.05) ? 1 : 0),
                                   TDbValue::Stamp(stamp),
                                   TDbValue::Stamp(stamp)};
        aSink.AddRow(values);
    }
    aSink.EndTable();

    // A second pass over the wells, after the PUT table is closed, with one row for each network
    // of a well.
    aSink.BeginTable(QStringLiteral("PUTXMEETNET"),
                     {QStringLiteral("PUTXMEETNETID"), QStringLiteral("PUTID"), QStringLiteral("MEETNETID")});
    int64_t id = 0;
    for (const TWell& well : FWells) {
        for (int64_t meetnetID : well.FMeetnetIDs) {
            const TDbValue values[] = {TDbValue::Int(++id), TDbValue::Int(well.FPutID),
                                       TDbValue::Int(meetnetID)};
            aSink.AddRow(values);
        }
    }
    aSink.EndTable();
}

void TDemoGenerator::WriteTubes(TRowSink& aSink) const {
    const TDateTime stamp = EncodeDate(2025, 1, 15);
    aSink.BeginTable(QStringLiteral("BUIS"),
                     {QStringLiteral("BUISID"), QStringLiteral("PUTID"), QStringLiteral("BUISNR"),
                      QStringLiteral("FILTERDIEPTEBOVENM"), QStringLiteral("FILTERDIEPTEONDERM"),
                      QStringLiteral("KWALITEITSCODE"), QStringLiteral("CREATIONDATE"),
                      QStringLiteral("MODIFICATIONDATE")});
    for (const TTube& tube : FTubes) {
        // FWell is an index, not an ID, so the well's ID is looked up.
        const TDbValue values[] = {TDbValue::Int(tube.FBuisID),  TDbValue::Int(FWells[tube.FWell].FPutID),
                                   TDbValue::Int(tube.FBuisNr),  OptionalDouble(tube.FTop),
                                   OptionalDouble(tube.FBottom), TDbValue::Int(0),
                                   TDbValue::Stamp(stamp),       TDbValue::Stamp(stamp)};
        aSink.AddRow(values);
    }
    aSink.EndTable();
}

void TDemoGenerator::WriteLandUse(TRowSink& aSink) const {
    aSink.BeginTable(QStringLiteral("BUIS_META"),
                     {QStringLiteral("BUISID"), QStringLiteral("PAST_PERC"), QStringLiteral("MAIZ_PERC"),
                      QStringLiteral("ACRO_PERC"), QStringLiteral("GRHO_PERC"), QStringLiteral("ORCH_PERC"),
                      QStringLiteral("FBLB_PERC"), QStringLiteral("URBA_PERC"), QStringLiteral("NATU_PERC"),
                      QStringLiteral("SWAT_PERC"), QStringLiteral("GWTT_P05_YR"),
                      QStringLiteral("GWTT_P50_YR"), QStringLiteral("GWTT_P95_YR")});
    // One ID, nine percentages and three travel times. The loop below copies FLandUse slot by
    // slot, so its order must equal that of the columns.
    std::vector<TDbValue> values(13);
    for (const TTube& tube : FTubes) {
        // Such a tube gets no row at all, unlike a tube with unknown percentages, which gets a row
        // with nulls.
        if (!tube.FHasLandUse)
            continue;
        values[0] = TDbValue::Int(tube.FBuisID);
        for (size_t i = 0; i < tube.FLandUse.size(); ++i)
            values[i + 1] = OptionalDouble(tube.FLandUse[i]);
        aSink.AddRow(values);
    }
    aSink.EndTable();
}

void TDemoGenerator::WriteSamples(TRowSink& aSink) const {
    aSink.BeginTable(QStringLiteral("MONSTER"),
                     {QStringLiteral("MONSTERID"), QStringLiteral("MONSTERNR"), QStringLiteral("BUISID"),
                      QStringLiteral("MEETRONDEID"), QStringLiteral("MONSTERDATUM"),
                      QStringLiteral("MONSTERJAAR"), QStringLiteral("KWALITEITSCODE")});
    for (const TSample& sample : FSamples) {
        // The sample number joins the year and the ID padded to six digits, for example
        // 2015-000042.
        const TDbValue values[] = {
            TDbValue::Int(sample.FMonsterID),
            TDbValue::Text(Format("%d-%.6d", {sample.FYear, static_cast<int>(sample.FMonsterID)})),
            TDbValue::Int(FTubes[sample.FTube].FBuisID),
            TDbValue::Int(sample.FMeetrondeID),
            OptionalStamp(sample.FDate),
            TDbValue::Int(sample.FYear),
            TDbValue::Int(sample.FKwaliteitsCode)};
        aSink.AddRow(values);
    }
    aSink.EndTable();

    // Field measurements taken with every sample.
    aSink.BeginTable(QStringLiteral("MONSTERXMONSTERPARAMETER"),
                     {QStringLiteral("MONSTERXMONSTERPARAMETERID"), QStringLiteral("MONSTERID"),
                      QStringLiteral("PARAMETERCODE"), QStringLiteral("WAARDE"), QStringLiteral("EENHEID")});
    int64_t id = 0;
    for (const TSample& sample : FSamples) {
        // A stream per sample keeps its field measurements independent of the draws for other
        // samples and of the measured concentrations.
        TRandom random =
            TRandom::Stream(FOptions.FSeed, StreamID(skParameters, static_cast<uint64_t>(sample.FMonsterID)));
        // The draws happen in the order of this list, so moving an entry changes the figures of
        // the samples.
        const struct {
            const char* FCode;
            double FValue;
            const char* FUnit;
        } parameters[] = {{"PH", RoundTo(random.Uniform(5.5, 8.0), 2), ""},
                          {"GELDHD", RoundTo(random.Uniform(150.0, 1200.0), 0), "uS/cm"},
                          {"T", RoundTo(random.Uniform(9.0, 13.5), 1), "oC"}};
        for (const auto& parameter : parameters) {
            const TDbValue values[] = {
                TDbValue::Int(++id), TDbValue::Int(sample.FMonsterID),
                TDbValue::Text(QString::fromLatin1(parameter.FCode)), TDbValue::Dbl(parameter.FValue),
                *parameter.FUnit ? TDbValue::Text(QString::fromLatin1(parameter.FUnit)) : TDbValue::Null()};
            aSink.AddRow(values);
        }
    }
    aSink.EndTable();
}

// Goes through the analyses twice, first for the ANALYSE rows, planted ones included, and then for
// the measured values, because each table is finished before the next one begins.
void TDemoGenerator::WriteValues(TRowSink& aSink, const TDemoProgress& aProgress) const {
    aSink.BeginTable(QStringLiteral("ANALYSE"),
                     {QStringLiteral("ANALYSEID"), QStringLiteral("MONSTERID"), QStringLiteral("LABID"),
                      QStringLiteral("ANALYSETIMESTAMP")});
    for (const TAnalysis& analysis : FAnalyses) {
        const TSample& sample = FSamples[analysis.FSample];
        TDbValue stamp = TDbValue::Null();
        if (!IsMissingDateTime(sample.FDate)) {
            // The values below use the same stream ID but a changed seed, so the draws for the
            // time stamp do not affect them.
            TRandom random = TRandom::Stream(FOptions.FSeed,
                                             StreamID(skValues, static_cast<uint64_t>(analysis.FAnalyseID)));
            // Lies 7 to 42 days after the sample at a quarter of an hour between 8:00 and 17:00: a
            // draw of 40 gives 40 / 96 of a day, which is 10:00.
            stamp = TDbValue::Stamp(sample.FDate + static_cast<double>(random.Range(7, 42)) +
                                    static_cast<double>(random.Range(8 * 4, 17 * 4)) / (24.0 * 4));
        }
        const TDbValue values[] = {TDbValue::Int(analysis.FAnalyseID), TDbValue::Int(sample.FMonsterID),
                                   TDbValue::Int(sample.FLabID), stamp};
        aSink.AddRow(values);
    }
    aSink.EndTable();
    if (aProgress)
        aProgress(QStringLiteral("ANALYSE"), static_cast<int64_t>(FAnalyses.size()),
                  static_cast<int64_t>(FAnalyses.size()));

    // The position is the code number used by the planted values and by the loop below; 3 is the
    // found value and 0 to 2 are the three limits.
    const TDbValue codes[] = {TDbValue::Text(QStringLiteral("D")), TDbValue::Text(QStringLiteral("Q")),
                              TDbValue::Text(QStringLiteral("R")), TDbValue::Text(QStringLiteral("V"))};
    aSink.BeginTable(QStringLiteral("MEETWAARDE"),
                     {QStringLiteral("MEETWAARDEID"), QStringLiteral("ANALYSEID"), QStringLiteral("STOFID"),
                      QStringLiteral("CONCENTRATIE"), QStringLiteral("CONCENTRATIECODE")});
    int64_t id = 0;
    int64_t reported = 0;
    TDbValue values[5];
    for (const TAnalysis& analysis : FAnalyses) {
        const TSample& sample = FSamples[analysis.FSample];
        const TTube& tube = FTubes[sample.FTube];
        const TWell& well = FWells[tube.FWell];
        // Laboratory IDs start at 1 and positions in kLabs at 0.
        const TLab& lab = kLabs[sample.FLabID - 1];
        // Planted analyses have no package to look up; their values follow after this loop.
        if (analysis.FPackage == SIZE_MAX)
            continue;
        // Second half of the analysis's own stream; the first value went to the time stamp.
        TRandom random = TRandom::Stream(FOptions.FSeed ^ 0x5A5A5A5A5A5A5A5Aull,
                                         StreamID(skValues, static_cast<uint64_t>(analysis.FAnalyseID)));
        double depthFactor = 1.0;
        if (well.FTypeBron == 1) {
            depthFactor = 0.8;
        } else if (!IsMissingDouble(tube.FTop)) {
            const double depth = (tube.FTop + tube.FBottom) / 2.0;
            // Deeper water is less often affected: the middle of the screen decides between
            // factors 1, 0.5 and 0.2. Without a known depth the factor stays 1.
            depthFactor = depth < 15.0 ? 1.0 : depth < 30.0 ? 0.5 : 0.2;
        }
        // Runs from 0.2 without agriculture to 1.8 at 100 percent.
        const double agriFactor = 0.2 + 1.6 * tube.FAgriShare / 100.0;
        const std::vector<size_t>& members = FPackages[analysis.FPackage];
        for (size_t member = 0; member < members.size(); ++member) {
            if (!(analysis.FMask & (1u << member)))
                continue;
            const TSubstance& substance = FSubstances[members[member]];
            double hot = 1.0;
            for (const TSubstance::THotSpot& spot : substance.FHotSpots) {
                const double dx = well.FX - spot.FX, dy = well.FY - spot.FY;
                // The influence fades as a bell curve: a spot with factor 4 multiplies by 4 at its
                // centre and by 1 + 3 * exp(-0.5), about 2.8, at one radius. The effects of
                // several spots multiply, hence the cap below.
                hot *= 1.0 + (spot.FFactor - 1.0) *
                                 std::exp(-(dx * dx + dy * dy) / (2.0 * spot.FRadius * spot.FRadius));
            }
            hot = std::min(hot, 20.0);
            double yearFactor = 1.0;
            // After the end year the chance falls by 6 percentage points a year: 5 years later the
            // factor is 0.7, and from 14 years on it stays at 0.2. An end year of 0 means no
            // decline.
            if (!substance.FPersistent && substance.FEindJaar > 0 && sample.FYear > substance.FEindJaar)
                yearFactor = std::max(0.2, 1.0 - 0.06 * (sample.FYear - substance.FEindJaar));
            // The cap leaves room for results below the limit even in the worst spots: 0.25 with a
            // hot factor of 4 would otherwise be certain.
            const double chance =
                std::min(0.85, substance.FDetectChance * hot * depthFactor * agriFactor * yearFactor);
            double concentration = 0;
            int code = 3;
            // All three numbers are drawn before the outcome is known, so whether one substance is
            // found does not shift the draws of the next.
            const double detect = random.Uniform();
            const double z = random.Normal();
            const double kind = random.Uniform();
            if (detect < chance) {
                // Lognormal, with the median raised by the square root of the hot factor: a limit
                // of 0.01, a median factor of 2 and a hot factor of 4 give 0.01 * 2 * 2 = 0.04
                // when z is 0.
                concentration =
                    substance.FDetectionLimit *
                    std::exp(substance.FLogMedianFactor + 0.5 * std::log(hot) + substance.FLogSigma * z);
                concentration = RoundSignificant(std::min(concentration, 50.0));
                // A low draw can fall under the detection limit; it is then reported as below that
                // limit instead of as a found value.
                if (concentration < substance.FDetectionLimit)
                    code = 0;
            } else {
                // The laboratory's shares divide the range of the draw: with 0.5 and 0.4, a draw
                // of 0.45 gives code 0, 0.7 gives code 1 and 0.95 gives code 2.
                code = kind < lab.FShareD ? 0 : kind < lab.FShareD + lab.FShareQ ? 1 : 2;
            }
            // For a result below a limit the concentration column holds the limit itself, and only
            // the code tells it from a found value.
            if (code != 3) {
                concentration = code == 0   ? substance.FDetectionLimit
                                : code == 1 ? substance.FQuantLimit
                                            : substance.FReportingLimit;
            }
            values[0] = TDbValue::Int(++id);
            values[1] = TDbValue::Int(analysis.FAnalyseID);
            values[2] = TDbValue::Int(substance.FStofID);
            values[3] = TDbValue::Dbl(concentration);
            values[4] = codes[code];
            aSink.AddRow(values);
        }
        // Tested once per analysis, so a report comes at the first analysis that brings the count
        // 50000 or more past the previous report.
        if (aProgress && id - reported >= 50000) {
            reported = id;
            aProgress(QStringLiteral("MEETWAARDE"), id, FPlannedValues);
        }
    }
    // The IDs continue from the loop above, and the values were fixed during planning, so nothing
    // is drawn here.
    for (const TPlantedValue& planted : FPlantedValues) {
        values[0] = TDbValue::Int(++id);
        values[1] = TDbValue::Int(FAnalyses[planted.FAnalysis].FAnalyseID);
        values[2] = TDbValue::Int(PlantedStofID);
        values[3] = TDbValue::Dbl(planted.FValue);
        values[4] = codes[planted.FCode];
        aSink.AddRow(values);
    }
    aSink.EndTable();
    // The closing report brings the count to the planned total, since each mask bit and each
    // planted value became one row.
    if (aProgress)
        aProgress(QStringLiteral("MEETWAARDE"), id, FPlannedValues);
}
