#pragma once

#include "DACFieldTypes.h"

#include <QString>

#include <cstdint>
#include <vector>

// Where a record-set column comes from.
enum TDACFieldOrigin : uint8_t {
    foPersistent = 0,
    foView = 1,
    foExpression = 2,
    foInternalID = 3,
    foClientCalculated = 4,
};

// A column of the definitions: its name (compared without regard to case) or its 0-based position.
class TDACFieldRef {
public:
    TDACFieldRef(const QString& aName) : FIsName(true), FName(aName) {}
    TDACFieldRef(const char* aName) : FIsName(true), FName(QString::fromUtf8(aName)) {}
    TDACFieldRef(int32_t aPosition) : FPosition(aPosition) {}

    bool IsName() const { return FIsName; }
    const QString& Name() const { return FName; }
    int32_t Position() const { return FPosition; }

private:
    bool FIsName = false;
    QString FName;
    int32_t FPosition = -1;
};

// The columns a record set may read from one table. Each table has one subclass that defines its
// columns in its constructor and names its FROM text, table and ID column. aClassName (the concrete
// class) fills the class part of every message.
class TDACRecordSetDefs {
public:
    explicit TDACRecordSetDefs(const QString& aClassName) : FClassName(aClassName) {}
    virtual ~TDACRecordSetDefs() = default;
    TDACRecordSetDefs(const TDACRecordSetDefs&) = delete;
    TDACRecordSetDefs& operator=(const TDACRecordSetDefs&) = delete;

    const QString& ObjectClassName() const { return FClassName; }
    int32_t Count() const { return FCount; }

    virtual void AddNormalField(const QString& aName, TFieldType aFieldType, TDACFieldOrigin aOrigin);
    // A name longer than 30 characters is shortened to a 30-character alias that ends in the position.
    virtual void AddExpressionField(const QString& aName, TFieldType aFieldType, const QString& aExpression);

    int32_t IndexOf(const TDACFieldRef& aField) const;
    virtual QString GetFieldName(const TDACFieldRef& aField) const;
    virtual QString GetFieldExpression(const TDACFieldRef& aField) const;
    virtual bool GetFieldIsExpression(const TDACFieldRef& aField) const;
    virtual TFieldType GetFieldType(const TDACFieldRef& aField) const;
    virtual TDACFieldOrigin GetFieldOrigin(const TDACFieldRef& aField) const;

    static QString AllFields() { return QStringLiteral("*"); }
    // The FROM text for reading, the table to write to, a fixed WHERE text, a fixed GROUP BY text and
    // the ID column; all upper case.
    virtual QString BrowseFrom() const = 0;
    virtual QString SaveFrom() const = 0;
    virtual QString Where() const = 0;
    virtual QString GroupBy() const = 0;
    virtual QString NameID() const = 0;

private:
    void CheckFieldNameUniqueness(const QString& aName) const;
    void Append(const QString& aName, const QString& aExpression, TFieldType aFieldType,
                TDACFieldOrigin aOrigin);

    QString FClassName;
    int32_t FCount = 0;
    std::vector<QString> FFieldNames;
    std::vector<QString> FFieldExpression;
    std::vector<bool> FFieldIsExpression;
    std::vector<TFieldType> FFieldTypes;
    std::vector<TDACFieldOrigin> FFieldOrigins;
};
