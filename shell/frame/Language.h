#pragma once

#include <QString>
class QTranslator;

// Picks the language stored in the user settings from the list
// "config.xml" beside the program and installs its translation pack; every
// failure falls back to the built-in English texts with one console line.
// programDir is the folder that holds "config.xml" and "language/" (the
// program's own folder unless a test says otherwise).
void initLanguage(QTranslator &translator, const QString &programDir = QString());
