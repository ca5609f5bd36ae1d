/*
 * Builds the texts for failed file access and raises them as EFileAccessError, with
 * RaiseFileAccessError turning an errno value into its system text on the way.
 */
#include "FileAccessError.h"

#include "Format.h"

#include <cerrno>
#include <cstring>

// The base class is built before the members, so the message is composed from the parameters and
// not from FPath or FSystemText.
EFileAccessError::EFileAccessError(const QString& aPath, const QString& aClassName, const QString& aOperation,
                                   const QString& aSystemText, int aErrorCode)
    : Exception(FileAccessMessage(aPath, aClassName, aOperation, aSystemText, aErrorCode),
                QStringLiteral("EFileAccessError")),
      FPath(aPath), FSystemText(aSystemText), FErrorCode(aErrorCode) {}

QString FileAccessMessage(const QString& aPath, const QString& aClassName, const QString& aOperation,
                          const QString& aSystemText, int aErrorCode) {
    return Format("Cannot access file \"%s\" from %s.%s.\r\r(SystemText=\"%s\", ErrorCode=%d)",
                  {aPath, aClassName, aOperation, aSystemText, aErrorCode});
}

QString FileAccessMessageShort(const QString& aPath, const QString& aClassName, const QString& aOperation,
                               const QString& aSystemMessage) {
    return Format("Cannot access file \"%s\" from %s.%s. (SystemMsg=\"%s\")",
                  {aPath, aClassName, aOperation, aSystemMessage});
}

QString SystemErrorText(int aErrorCode) {
    // strerror(0) would describe success, which would mislead in an error message.
    if (aErrorCode == 0)
        return QStringLiteral("Unknown error");
    // strerror answers in the encoding of the locale, hence the conversion from local 8-bit text.
    return QString::fromLocal8Bit(std::strerror(aErrorCode));
}

void RaiseFileAccessError(const QString& aPath, const QString& aClassName, const QString& aOperation,
                          int aErrorCode) {
    throw EFileAccessError(aPath, aClassName, aOperation, SystemErrorText(aErrorCode), aErrorCode);
}
