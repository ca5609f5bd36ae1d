#pragma once

#include "TAnalysisDataSource.h"
#include "TMeetWaarde.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

// An in-memory database for the store: query texts answered from tables of rows; a null QVariant
// is a null column.
struct MemoryTable {
    QStringList Columns;
    std::vector<std::vector<QVariant>> Rows;
};

class MemoryDataSource : public TAnalysisDataSource {
public:
    bool Connected() const override { return true; }
    std::unique_ptr<TAnalysisRowSource> OpenQuery(const QString& aSQL) override;
    QString StofNaam(int64_t aStofID) override { return Names.value(aStofID); }

    // One row of the measurement query of a substance.
    struct Value {
        int64_t PutID;
        int64_t BuisID;
        int64_t MonsterID;
        int TypeBron = 0;
        QVariant Jaar = 2010;
        QVariant Concentratie = 0.05;
        QVariant Code = QStringLiteral("V");
        QVariant Boven = 10.0;
        QVariant Onder = 12.0;
        QVariant X = 100000;
        QVariant Y = 400000;
        QVariant Datum = QVariant(); // a QDate
    };
    void AddValues(int64_t aStofID, const std::vector<Value>& aValues);
    void AddMeetnet(int64_t aPutID, int64_t aMeetnetID);

    QMap<QString, MemoryTable> Tables;
    QMap<int64_t, QString> Names;
    QStringList Queries;              // every query opened, in order
    QString FailOn;                   // a query text that raises instead of answering
    std::optional<int> FailAfterRows; // rows a failing query answers before raising
};
