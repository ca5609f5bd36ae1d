#pragma once

#include <QString>

// Folder of the program file, ending in a path delimiter.
QString PathToRunningProgram();
// Full path of the program file.
QString ProgramFileName();
// The same for the module that holds this code; the foundation is linked statically, so the module is
// the program.
QString PathToRunningModule();
QString ModuleFileName();
