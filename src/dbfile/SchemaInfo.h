#pragma once

#include "IntegerArrays.h"

#include <QString>

#include <cstdint>

// "major.hundreds.rest": the program's major version and the data version of the database that the
// connection commands hold open, e.g. 4.3.2 for data version 302.
QString VersionText();

// The metabolites of a substance: STOFIDOUT of its "M" relations, in the order the list gives them.
T1DInt64Array MetaboliteStofIDs(int64_t aStofID);
// The substances aStofID is a metabolite of: STOFIDIN of the "M" relations that point at it.
T1DInt64Array ParentStofIDs(int64_t aStofID);
