#pragma once

#include <QString>

#include <exception>
#include <string>

// The plain exception of the system: a message in the system's own words and the class that raised it.
class Exception : public std::exception {
public:
    explicit Exception(const QString& aMessage, const QString& aClassName = QStringLiteral("Exception"));

    const QString& Message() const noexcept { return FMessage; }
    const QString& ClassName() const noexcept { return FClassName; }
    // Replaces the text, for callers that add context and raise the same failure again.
    void SetMessage(const QString& aMessage);

    const char* what() const noexcept override { return FWhat.c_str(); }

private:
    QString FMessage;
    QString FClassName;
    std::string FWhat;
};

// A precondition documented as an assertion failed: a programming error, raised in every build.
class EAssertionFailed : public Exception {
public:
    explicit EAssertionFailed(const QString& aMessage)
        : Exception(aMessage, QStringLiteral("EAssertionFailed")) {}
};

// A refused change: a locked list, an item that may not be edited, a text longer than its column.
class EDACPermissionError : public Exception {
public:
    explicit EDACPermissionError(const QString& aMessage)
        : Exception(aMessage, QStringLiteral("EDACPermissionError")) {}
};

// Raises EAssertionFailed with aMessage when aCondition is false.
inline void Assert(bool aCondition, const QString& aMessage) {
    if (!aCondition)
        throw EAssertionFailed(aMessage);
}

// "Internal error GUID=..." for states that cannot occur unless the program itself is wrong.
[[noreturn]] void RaiseInternalError(const QString& aGuid);
