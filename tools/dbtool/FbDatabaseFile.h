#pragma once

#include "FbApi.h"

#include <QString>

#include <memory>

// Creates (aCreate) or attaches a database with the engine's forced writes switched on or off. The
// setting is stored in the file: a bulk build runs without waiting for the disk at every commit and
// switches it back on before the file is handed out.
std::unique_ptr<TFbAttachment> FbOpenWithForcedWrites(const TFbClient& aClient, const QString& aPath,
                                                      bool aCreate, bool aForcedWrites);
