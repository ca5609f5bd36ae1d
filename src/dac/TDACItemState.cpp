/*
 * Holds the table of permitted state changes for an item: each old state accepts certain new ones,
 * and every other pair raises an exception. ItemStateName supplies the names for the messages, and
 * its empty result for a value outside the enumeration doubles as the validity test.
 */
#include "TDACItemState.h"

#include "Exception.h"
#include "Format.h"

QString ItemStateName(TDACItemState aState) {
    switch (aState) {
    case isUnknown:
        return QStringLiteral("isUnknown");
    case isBrowse:
        return QStringLiteral("isBrowse");
    case isEdited:
        return QStringLiteral("isEdited");
    case isInserted:
        return QStringLiteral("isInserted");
    case isDeleted:
        return QStringLiteral("isDeleted");
    }
    return QString();
}

namespace {

bool IsKnownState(TDACItemState aState) {
    return !ItemStateName(aState).isEmpty();
}

// The refusals name the new state only for the values of the enumeration; the messages deliberately
// end without a closing parenthesis, as the users' logs have always shown them.
[[noreturn]] void RaiseInvalidNewState(const QString& aClassName, TDACItemState aOldState,
                                       TDACItemState aNewState) {
    const QString prefix = Format("%s.%s : Invalid new state (old state=%s",
                                  {aClassName, "ChangeItemState", ItemStateName(aOldState)});
    if (IsKnownState(aNewState))
        throw Exception(prefix + Format(", new state=%s", {ItemStateName(aNewState)}));
    throw Exception(prefix + QStringLiteral(")"));
}

} // namespace

TDACItemState ItemStateTransition(const QString& aClassName, TDACItemState aOldState,
                                  TDACItemState aNewState) {
    switch (aOldState) {
    case isUnknown:
        if (aNewState == isBrowse || aNewState == isInserted)
            return aNewState;
        break;
    case isBrowse:
        // Asking for isBrowse again is refused here, whereas an edited item may be set to isEdited
        // repeatedly.
        if (aNewState == isEdited || aNewState == isDeleted)
            return aNewState;
        break;
    case isEdited:
        if (aNewState == isBrowse || aNewState == isEdited || aNewState == isDeleted)
            return aNewState;
        break;
    case isInserted:
        if (aNewState == isBrowse || aNewState == isDeleted)
            return aNewState;
        // The result differs from the request, so callers must store the returned state and not
        // the one they asked for.
        if (aNewState == isEdited)
            return isInserted;
        break;
    // Deletion is final: no state can follow, not even isDeleted again.
    case isDeleted:
        break;
    default:
        throw Exception(Format("%s.%s : Invalid old state", {aClassName, "ChangeItemState"}));
    }
    // Each break above ends here; the call does not return, so no value is needed after it.
    RaiseInvalidNewState(aClassName, aOldState, aNewState);
}
