#pragma once

// Installs the Qt windows of the database file management (the choice window of the file provider and
// the upgrade log) for the connection commands. Call once at start, before the first command.
void InstallDBFileWindows();
