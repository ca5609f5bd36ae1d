#pragma once

#include "TDACSaver.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>

// The texts of the bulk loaders' files and commands, apart from the saver so that each layout can be
// checked on its own. aValues are the collected values of one row, in column order.

// The engine setting a connection that bulk-loads into Firebird passes on connecting
// (TDACDatabase::SetConnectionConfig): external files are allowed, but only in the temporary folder
// where the bulk files are written.
QString FireBirdBulkLoadConfig();

// Firebird external table: its name, the statement that defines it over the bulk file and the one that
// copies its rows into the table; aWidths are the fixed widths of aValues.
QString FireBirdExternalTableName(const QString& aTableName, const QString& aGuidPlain);
QString FireBirdDefinitionStatement(const QString& aExternalTable, const QString& aBulkFilePath,
                                    const QString& aIDName, std::span<const _TFieldValue> aValues,
                                    std::span<const int32_t> aWidths);
QString FireBirdLoadStatement(const QString& aTableName, const QString& aExternalTable,
                              const QString& aIDName, std::span<const _TFieldValue> aValues);
// One fixed-width record without its line end: every field right-aligned in its width of bytes.
QByteArray FireBirdBulkLine(const QString& aIDValue, std::span<const _TFieldValue> aValues,
                            std::span<const int32_t> aWidths);

// SQL*Loader: the control file and the parameter line (the password as given).
QStringList OracleControlFile(const QString& aTableName, const QString& aIDName,
                              std::span<const _TFieldValue> aValues);
QString OracleParameterLine(const QString& aUserName, const QString& aPassword, const QString& aDBPath,
                            const QString& aControlPath, const QString& aDataPath, const QString& aLogPath,
                            const QString& aBadPath);
QString OracleDataLine(const QString& aIDValue, std::span<const _TFieldValue> aValues);

// psql: the header and rows of the CSV file, the batch file and the four statements of a load.
QString PostgresHeaderLine(const QString& aIDName, std::span<const _TFieldValue> aValues);
QString PostgresDataLine(const QString& aIDValue, std::span<const _TFieldValue> aValues);
QStringList PostgresBatchFile(const QString& aHost, const QString& aDatabase, const QString& aUserName,
                              const QString& aPsqlPath, const QString& aStatementFile,
                              const QString& aErrorFile);
QStringList PostgresStatements(const QString& aTableName, const QString& aGuidPlain,
                               const QString& aBulkFilePath);

inline constexpr int32_t PostgresPort = 5432;
