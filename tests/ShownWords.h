#pragma once

// What a text shown in another language than English may keep of English:
// names and numbers kept in every language. The window's walk of every page
// (tst_shown_texts) and the splash (tst_splash) hold their texts and the
// words drawn into their pictures against the same list.

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace shown {

// Shown as they stand in every language: bus, device and product names, the
// maker's, channel and port tags, axis letters, the frequencies the Gimbal
// page writes from its combo's text, and the status bar's output state.
inline const QSet<QString> &sameInEveryLanguage()
{
    static const QSet<QString> names{
        "IOC", "GPS", "D-Bus", "PPM", "S-Bus", "CAN", "CAN / GPS", "USB", "MC", "IMU", "LED", "PMU", "BTU", "GCU",
        "CMU", "NV08C", "Glonass", "GLONASS", "R418TK-G7-5C", "KELUM", "KELUM-Rivu", "KELUM Aerial", "Sorvane_RC",
        "X", "Y", "Z", "X1", "X2", "X3", "F1", "F2", "A", "E", "R", "T", "U", "M1", "M2", "M3", "M4", "M5", "M6",
        "M7", "M8", "50hz", "100hz", "200hz", "400hz", "OFF"};
    return names;
}

// Numbers, with or without a unit, marks without letters ("--") and codes
// such as a hardware ID (capitals and digits in one word).
inline bool numberOrMark(const QString &text)
{
    static const QRegularExpression code(QStringLiteral("^[A-Z0-9][A-Z0-9._-]*\\d[A-Z0-9._-]*$"));
    if (code.match(text.trimmed()).hasMatch())
        return true;
    static const QRegularExpression units(QStringLiteral("^(cm|m|mm|V|mV|s|ms|Hz|hz|KB|KiB)$"));
    QString letters = text;
    letters.remove(QRegularExpression(QStringLiteral("[\\d\\s\\p{P}\\p{S}]")));
    if (letters.isEmpty())
        return true;
    return text.contains(QRegularExpression(QStringLiteral("\\d"))) && units.match(letters).hasMatch();
}

inline bool keptInEveryLanguage(const QString &text)
{
    return sameInEveryLanguage().contains(text.trimmed()) || numberOrMark(text);
}

// The English words in a text of another language: the runs of Latin
// letters (and the digits, dashes and dots inside them) that are no name
// kept in every language, the names of more than one word taken out first.
inline QStringList englishWords(QString text)
{
    for (const QString &name : sameInEveryLanguage()) {
        if (name.contains(QLatin1Char(' ')))
            text.replace(name, QStringLiteral(" "));
    }
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z0-9._-]*[A-Za-z0-9]|[A-Za-z]"));
    QStringList out;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (!keptInEveryLanguage(w))
            out << w;
    }
    return out;
}

} // namespace shown
