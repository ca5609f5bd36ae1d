#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class TDACDatabase;

// Reads a command's arguments one by one, with the value of an option and its numbers.
class TDbToolOptions {
public:
    explicit TDbToolOptions(const QStringList& aArguments) : FArguments(aArguments) {}

    // Moves to the next argument; false after the last.
    bool Next() {
        FValueOf.clear();
        return ++FIndex < FArguments.size();
    }
    const QString& Argument() const { return FArguments[FIndex]; }
    bool Is(const char* aOption) const { return Argument() == QLatin1String(aOption); }
    // The value after the current option; raises "<option> needs a value" at the end.
    QString Value();
    // aText as a number of the current option (the one whose value was read last); raises "<option>
    // needs a whole number / a number".
    int64_t Integer(const QString& aText) const;
    double Real(const QString& aText) const;
    // "nl" or "en" after the current option.
    QString Language();
    // The current argument as one that every command takes: --language, --resources, --user (of a server
    // database), else a positional
    // argument; an unknown option raises "Unknown option <option>".
    void TakeCommon(QString& aLanguage, QString& aResources, QStringList& aPositional);

private:
    // The option's name for its errors: the option whose value is the current argument, or the current
    // argument.
    const QString& OptionName() const { return FValueOf.isEmpty() ? Argument() : FValueOf; }

    const QStringList& FArguments;
    qsizetype FIndex = -1;
    QString FValueOf;
};

// The selection the commands share: the main window's criteria.
struct TDbToolSelection {
    std::vector<int64_t> StofIDs;
    std::optional<std::pair<int32_t, int32_t>> Years;
    std::optional<int32_t> Type;
    std::optional<std::pair<double, double>> Depth;
    bool AllDepths = false;
    std::optional<std::vector<int64_t>> Networks;
};

// Takes the current argument when it is one of --stof ID[,ID...], --years F-L, --type N, --depth T-B,
// --all-depths, --networks ID[,ID...] (reading its value); false for any other argument.
bool ParseSelectionOption(TDbToolOptions& aOptions, TDbToolSelection& aSelection);

// IDs separated by commas; raises "<option> needs IDs separated by commas".
std::vector<int64_t> ParseIDs(const QString& aOption, const QString& aText);

// The depth range of every tube, as the panel shows it before the user narrows it.
std::pair<double, double> AllTubesDepthRange(TDACDatabase& aDB);

// The checked networks of the main window's tree (all without aNetworks: the tree's own state) and the
// text the main window shows for them, aAll standing for every network of a group.
struct TDbToolNetworks {
    std::vector<int64_t> IDs;
    QString Text;
};
TDbToolNetworks SelectedNetworks(TDACDatabase& aDB, const std::optional<std::vector<int64_t>>& aNetworks,
                                 const QString& aAll);
