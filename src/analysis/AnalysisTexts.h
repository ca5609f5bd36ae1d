#pragma once

#include <QString>

#include <initializer_list>

// The language text of an ID given as its elements (class name first), joined with ".".
QString AnalysisText(std::initializer_list<const char*> aID);

// Format("%s.%s : %s.") of class, method and the language text aTextID: the form of the store's
// operation errors.
QString AnalysisError(const char* aClassName, const char* aMethod,
                      std::initializer_list<const char*> aTextID);
