#pragma once

#include <QString>
class QTranslator;

// Picks the language stored in the user settings from the list
// "config.xml" beside the program and installs its translation pack; every
// failure falls back to the built-in English texts with one console line.
// With the program's pack it also installs the toolkit's own texts
// ("qtbase_<language>") from toolkitDir, or one line says they are missing.
// programDir is the folder that holds "config.xml" and "language/" (the
// program's own folder unless a test says otherwise); toolkitDir the
// toolkit's translations folder unless a test says otherwise.
void initLanguage(QTranslator &translator, const QString &programDir = QString(),
                  const QString &toolkitDir = QString());
