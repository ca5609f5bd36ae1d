#pragma once

#include "Exception.h"

#include <QString>

// A file could not be created, opened, read or written. The message names the file, the class and the
// operation; the operating system's own text and code stay available for callers that rephrase it.
class EFileAccessError : public Exception {
public:
    EFileAccessError(const QString& aPath, const QString& aClassName, const QString& aOperation,
                     const QString& aSystemText, int aErrorCode);

    const QString& Path() const { return FPath; }
    const QString& SystemText() const { return FSystemText; }
    int ErrorCode() const { return FErrorCode; }

private:
    QString FPath;
    QString FSystemText;
    int FErrorCode;
};

// "Cannot access file "<path>" from <class>.<operation>.\r\r(SystemText="…", ErrorCode=…)"
QString FileAccessMessage(const QString& aPath, const QString& aClassName, const QString& aOperation,
                          const QString& aSystemText, int aErrorCode);
// "Cannot access file "<path>" from <class>.<operation>. (SystemMsg="…")", the form the windows and
// workbook writers use.
QString FileAccessMessageShort(const QString& aPath, const QString& aClassName, const QString& aOperation,
                               const QString& aSystemMessage);

// The system text of an operating-system error code (errno on Linux).
QString SystemErrorText(int aErrorCode);

// Raises EFileAccessError for aErrorCode (an errno value); a code of 0 stands for an unknown failure.
[[noreturn]] void RaiseFileAccessError(const QString& aPath, const QString& aClassName,
                                       const QString& aOperation, int aErrorCode);
