#pragma once

#include "DateTimeUtils.h"
#include "Singleton.h"

#include <QString>

// The program's version: the four numbers come from the project's version, set once in the build;
// the build date and the beta label are constants of the program.
class TVersionInfo : public Singleton<TVersionInfo> {
    friend class Singleton<TVersionInfo>;

public:
    static constexpr const char* ClassName = "TVersionInfo";

    const QString& MajorVersion() const { return FMajorVersion; }
    const QString& MinorVersion() const { return FMinorVersion; }
    const QString& Release() const { return FRelease; }
    const QString& Build() const { return FBuild; }
    TDateTime BuildDateAsDate() const { return FBuildDateAsDate; }
    const QString& BetaVersion() const { return FBetaVersion; }

private:
    TVersionInfo();
    ~TVersionInfo() = default;

    QString FMajorVersion;
    QString FMinorVersion;
    QString FRelease;
    QString FBuild;
    TDateTime FBuildDateAsDate;
    QString FBetaVersion;
};
