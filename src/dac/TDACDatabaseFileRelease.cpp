/*
 * Detaches from the database file while a callback runs, and reattaches before passing on any
 * exception the callback threw.
 */
#include "TDACDatabase.h"

#include <exception>

void TDACDatabase::ReleaseFileDuring(const std::function<void()>& aBetween) {
    CheckConnectStatus(true);
    CloseAttachment();
    std::exception_ptr error;
    try {
        aBetween();
    } catch (...) {
        error = std::current_exception();
    }
    ReopenAttachment();
    if (error)
        std::rethrow_exception(error);
}
