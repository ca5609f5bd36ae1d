#pragma once

#include "DatabaseContent.h"

#include <QString>

// The resources of the source tree the builder reads: schema, reference data, language file.
TResourcePaths SourceResources();

// The template database as the builder makes it from the source tree's resources, built once per test
// process in a temporary folder that lives as long as the process: read it through copies.
const QString& TemplateDatabase();
