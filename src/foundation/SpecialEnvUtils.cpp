/*
 * Reads, sets and clears variables of this process, requiring a name that is not blank. Names and
 * values pass to the environment in the local 8-bit encoding.
 */
#include "SpecialEnvUtils.h"

#include "Exception.h"
#include "Format.h"
#include "SpecialStrUtils.h"

#include <QtGlobal>

namespace {
constexpr const char* UnitName = "SpecialEnvUtils_3";
// Values are read into a buffer of this many characters, the terminator included.
constexpr qsizetype BufferSize = 5000;

void AssertName(const QString& aName, const char* aOperation) {
    Assert(!IsEmptyStr(aName), Format("%s.%s : Environment variable empty.", {UnitName, aOperation}));
}
} // namespace

QString GetEnvVariable(const QString& aName) {
    AssertName(aName, "GetEnvVariable");
    const QByteArray key = aName.toLocal8Bit();
    // Tested separately because an empty value differs from an unset variable: the first returns
    // an empty text, the second the name.
    if (!qEnvironmentVariableIsSet(key.constData()))
        return aName;
    const QString value = qEnvironmentVariable(key.constData());
    // The terminator needs one place, so 4999 characters pass and 5000 raise.
    if (value.size() >= BufferSize)
        throw Exception(Format("%s.%s : Buffer too small to hold value of environment variable %s.",
                               {UnitName, "GetEnvVariable", aName}));
    return value;
}

void SetEnvVariable(const QString& aName, const QString& aValue) {
    AssertName(aName, "SetEnvVariable");
    qputenv(aName.toLocal8Bit().constData(), aValue.toLocal8Bit());
}

void ClearEnvVariable(const QString& aName) {
    AssertName(aName, "ClearEnvVariable");
    qunsetenv(aName.toLocal8Bit().constData());
}
