#pragma once

// The four states a selection or command control can be in.
enum class TControlAccess { caHidden, caReadOnly, caEditable, caEditableWithError };
