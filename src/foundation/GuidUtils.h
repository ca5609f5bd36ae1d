#pragma once

#include <QString>

// A new GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (upper case).
QString NewGUIDString();
// The same without braces and dashes.
QString NewGUIDPlain();
