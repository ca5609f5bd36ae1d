#pragma once

#include <QString>

// The demo database for someone trying the program: about 300 000 synthetic values, made by the
// database builder in the user's database folder with a progress window, from the reference files beside
// the program. A demo made before is used again. Returns its path, or empty when it could not be made
// (the user has been told why).
QString MakeDemoDatabase(const QString& aProgramFolder);
