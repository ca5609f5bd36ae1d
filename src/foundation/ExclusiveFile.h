#pragma once

#include <QFile>
#include <QString>

// Creates or empties aPath and opens it for writing so that no other process can do the same while
// aFile stays open; a file left behind by a process that ended is simply taken over. On failure
// returns false with the operating system's error code (EWOULDBLOCK while another process holds it).
bool OpenExclusiveForWriting(QFile& aFile, const QString& aPath, int& aErrorCode);
