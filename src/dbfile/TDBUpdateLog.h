#pragma once

#include "DBFileViews.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// What the upgrade log window shows, independent of the window: its caption and its lines.
class TDBUpdateLog {
public:
    explicit TDBUpdateLog(std::unique_ptr<IDBUpdateLogView> aView);

    // Caption "Database update log for %s...".
    void SetApplicationTitle(const QString& aApplicationTitle);
    // The start line of a step, or when finished its success or failure line.
    void AddLine(int32_t aTargetDBVersion, int32_t aCurrentDBVersion, const QString& aText,
                 bool aUpdateFinished);
    // One line as it stands.
    void AddText(const QString& aLine);
    // The user reads the log and closes it with "Continue opening this database".
    void ShowModalToClose();

    // The texts themselves, shared with the log window.
    static QString CaptionText(const QString& aApplicationTitle);
    static QString LineText(int32_t aTargetDBVersion, int32_t aCurrentDBVersion, const QString& aText,
                            bool aUpdateFinished);

    const QString& Caption() const { return FCaption; }
    const QStringList& Lines() const { return FLines; }

private:
    std::unique_ptr<IDBUpdateLogView> FView;
    QString FCaption;
    QStringList FLines;
};
