#pragma once

#include <QString>

// Where the program keeps what it writes. An installed program never writes below its own folder: the
// user's databases go to the user's data folder and logs to the user's state folder, both following
// the XDG base folders. Run from its build folder, the program keeps using the folders beside itself.

// True when the program runs from a build folder (bin/ below the folder holding CMakeCache.txt) whose
// program folder the user may write to.
bool RunsFromBuildFolder();
// "$XDG_DATA_HOME/Freatica/" (by default "~/.local/share/Freatica/"), created when missing; ends in a
// path delimiter.
QString UserDataFolder();
// The folder where new and demo databases go and where the open and save dialogs start: "Database"
// beside the program in a build folder, else UserDataFolder(). Ends in a path delimiter.
QString UserDatabaseFolder();
// The folder for log files: the program folder in a build folder, else "$XDG_STATE_HOME/Freatica/"
// (by default "~/.local/state/Freatica/"). Ends in a path delimiter; created when missing.
QString UserLogFolder();
