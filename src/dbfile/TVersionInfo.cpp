/*
 * Fills the version texts once, in the constructor, from macros set by the build. Major, minor and
 * patch must all be defined, else the constructor asserts.
 */
#include "TVersionInfo.h"

#include "Exception.h"

#if !defined(FREATICA_VERSION_MAJOR) || !defined(FREATICA_VERSION_MINOR) || !defined(FREATICA_VERSION_PATCH)
#define FREATICA_NO_VERSION_INFO
#endif

namespace {

constexpr int BuildYear = 2023;
constexpr int BuildMonth = 12;
constexpr int BuildDay = 14;
const char* const BetaLabel = "";

} // namespace

TVersionInfo::TVersionInfo() {
#ifdef FREATICA_NO_VERSION_INFO
    Assert(false, QStringLiteral("No version information found"));
#else
    FMajorVersion = QString::number(FREATICA_VERSION_MAJOR);
    FMinorVersion = QString::number(FREATICA_VERSION_MINOR);
    FRelease = QString::number(FREATICA_VERSION_PATCH);
#ifdef FREATICA_VERSION_TWEAK
    // The + 0 keeps the expression valid when the macro is defined but empty; the build number is
    // then 0.
    FBuild = QString::number(FREATICA_VERSION_TWEAK + 0);
#else
    FBuild = QStringLiteral("0");
#endif
#endif
    FBuildDateAsDate = EncodeDate(BuildYear, BuildMonth, BuildDay);
    FBetaVersion = QString::fromLatin1(BetaLabel);
}
