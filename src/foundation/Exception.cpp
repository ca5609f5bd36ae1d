/*
 * Keeps each message twice, as QString and as std::string, because what() must return a char
 * pointer that stays valid.
 */
#include "Exception.h"

Exception::Exception(const QString& aMessage, const QString& aClassName)
    : FMessage(aMessage), FClassName(aClassName), FWhat(aMessage.toStdString()) {}

void Exception::SetMessage(const QString& aMessage) {
    FMessage = aMessage;
    FWhat = aMessage.toStdString();
}

void RaiseInternalError(const QString& aGuid) {
    throw Exception(QStringLiteral("Internal error GUID=") + aGuid);
}
