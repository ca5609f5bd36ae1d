#pragma once

class QWidget;

// A database without measurement values (a new one from the template) opens to an empty map and a
// substance chooser without substances; a note over the map tells the user so and what to do. Shown
// while such a database is open, hidden otherwise. The substances of the open database come from the
// substance singleton, which counts each substance's values.
void UpdateNoMeasurementsNote(QWidget* aMap, bool aDatabaseOpen);
