#pragma once

#include <QString>

#include <cstdint>

// Where an item of an object list stands relative to its database row.
enum TDACItemState : uint8_t {
    isUnknown = 0,  // not yet placed
    isBrowse = 1,   // read from the database, unchanged
    isEdited = 2,   // read and changed
    isInserted = 3, // new, not yet in the database
    isDeleted = 4,  // marked for deletion
};

// The enumeration name ("isBrowse"), or an empty text for a value outside the enumeration.
QString ItemStateName(TDACItemState aState);

// The state an item takes when asked to go from aOldState to aNewState. An edit of a new item keeps it
// new. A refused transition raises the message of its pair, with aClassName and "ChangeItemState".
TDACItemState ItemStateTransition(const QString& aClassName, TDACItemState aOldState,
                                  TDACItemState aNewState);
