/*
 * Adds up six shares, but only when all are present: a single missing one makes Landgebruik return
 * MissingDouble rather than a total that is too low.
 */
#include "TdciBuis_Meta.h"

#include "MissingValues.h"

#include <array>

int32_t TdciBuis_Meta::MissingLandgebruikCount() const {
    const std::array<double, 6> shares = {PAST_PERC(), MAIZ_PERC(), ACRO_PERC(),
                                          GRHO_PERC(), ORCH_PERC(), FBLB_PERC()};
    int32_t missing = 0;
    for (const double share : shares)
        if (IsMissingDouble(share))
            ++missing;
    return missing;
}

bool TdciBuis_Meta::LandgebruikGeheelCompleet() const {
    return MissingLandgebruikCount() == 0;
}

// Not the opposite of LandgebruikGeheelCompleet: with two of the six shares missing, both return
// false.
bool TdciBuis_Meta::LandgebruikGeheelAbsent() const {
    return MissingLandgebruikCount() == 6;
}

double TdciBuis_Meta::Landgebruik() const {
    if (!LandgebruikGeheelCompleet())
        return MissingDouble;
    return PAST_PERC() + MAIZ_PERC() + ACRO_PERC() + GRHO_PERC() + ORCH_PERC() + FBLB_PERC();
}
