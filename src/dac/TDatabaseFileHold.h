#pragma once

#include <QString>

#include <memory>

class TFbAttachment;

// Holds an existing database file the way the engine holds an attached one, so no other process can
// open it while the holder replaces or removes it; the hold ends with the object. A file another
// program has open is refused with "<file> is in use by another program". A file the engine cannot
// read as a database (or one that does not exist) is not held and not refused: nothing else can be
// using it as a database.
class TDatabaseFileHold {
public:
    explicit TDatabaseFileHold(const QString& aPath);
    ~TDatabaseFileHold();
    TDatabaseFileHold(const TDatabaseFileHold&) = delete;
    TDatabaseFileHold& operator=(const TDatabaseFileHold&) = delete;

    bool Held() const { return static_cast<bool>(FAttachment); }

    // Raises the in-use message when another program has aPath open; holds nothing.
    static void CheckNotInUse(const QString& aPath);

private:
    std::unique_ptr<TFbAttachment> FAttachment;
};
