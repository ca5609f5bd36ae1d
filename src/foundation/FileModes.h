#pragma once

#include <QString>

#include <mutex>
#include <system_error>

#include <sys/types.h>

// Files the program writes belong to the user as a text editor's would: a new file gets the mode the
// user's umask gives a new file, and a file that replaces another (written beside it under a temporary
// name, then renamed over it) keeps the mode, owner and group of the file it replaces. A temporary file
// is made readable by its owner only, and a database engine sets a mode of its own, so the writers set
// the mode before the file takes its place.

// The mode, owner and group of a file; Known is false when the file does not exist.
struct TFileModeAndOwner {
    bool Known = false;
    mode_t Mode = 0;
    uid_t Owner = 0;
    gid_t Group = 0;
};

TFileModeAndOwner FileModeAndOwner(const QString& aPath);
// The mode a new regular file gets from the user's umask (0666 less the umask).
mode_t NewFileMode();
// Gives aPath the mode a new file gets.
void GiveNewFileMode(const QString& aPath);
// Gives aPath the mode of aModel, and its owner and group as far as this user may (a user may hand a
// file to another of his groups, only root to another owner).
void GiveModeAndOwner(const QString& aPath, const TFileModeAndOwner& aModel);
// Before aNew is renamed over aTarget: aNew gets what aTarget has, or the mode of a new file when
// there is no aTarget yet.
void GiveModeOfReplaced(const QString& aNew, const QString& aTarget);

// Held while a writer makes a file appear under a name (creates it, or renames it into place). A
// process that ends on a signal while other threads write takes it and keeps it to its end, so that no
// file appears between its clean-up and its exit.
std::mutex& FileAppearanceMutex();
// Renames aFrom to aTo (replacing it) while holding that lock; what failed, or nothing.
std::error_code RenameUnderAppearanceLock(const QString& aFrom, const QString& aTo);
