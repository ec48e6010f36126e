#pragma once

// What a Chinese text the program shows keeps to, whether it comes from the
// translation pack, a help document or a sentence the program joins from
// translated pieces (markup and links aside):
// - "!", "?", ";" are the full-width marks, and so are a ":" or "," that do
//   not sit between two Latin letters or digits (a time, a number, a code);
// - the full stop is "。": a "." stays only after a digit ("1.", "2.4G") or
//   before a Latin letter or digit ("*.bin");
// - the ellipsis is "……", never "..." nor a single "…";
// - a round bracket beside a Chinese character is the full-width one, "（）";
// - no blank stands between two Chinese characters (or Chinese punctuation);
// - a Chinese character and a Latin letter or digit are parted by a blank
//   ("GPS 位置", "需要 GPS。"), one form for every text.
// A sentence joined from pieces also starts and ends without a blank beside
// a Chinese character: the blanks of the English pieces have no place there.

#include "JoinedText.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace chinese {

inline bool hasHan(const QString &text)
{
    for (const QChar c : text) {
        if (c.script() == QChar::Script_Han)
            return true;
    }
    return false;
}

// The text as it reads: links left out, a tag that breaks the line (a
// heading, a paragraph, a line break) read as a line end and any other
// (a link, a font) as nothing.
inline QString shownText(QString text)
{
    static const QRegularExpression block(
        QStringLiteral("</?(p|br|h[1-6]|div|li|ul|ol|table|tr|td|title|head|body|html)\\b[^<>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^<>]+>"));
    static const QRegularExpression link(QStringLiteral("(https?|file|mailto):[^\\s\"'<>]+"));
    return text.replace(block, QStringLiteral("\n")).remove(tag).remove(link);
}

// One line per fault of a Chinese text; empty when it has none.
inline QStringList punctuationFaults(const QString &original)
{
    const QString text = shownText(original);
    const auto latin = [](QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); };
    const auto han = [](QChar c) { return c.script() == QChar::Script_Han; };
    QStringList faults;
    const auto fault = [&](const QString &what, qsizetype at) {
        faults << QStringLiteral("%1 at \"%2\"").arg(what, text.mid(qMax<qsizetype>(0, at - 4), 9));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar before = i > 0 ? text.at(i - 1) : QChar();
        const QChar after = i + 1 < text.size() ? text.at(i + 1) : QChar();
        const bool between = latin(before) && latin(after);
        if (c == QLatin1Char('!') || c == QLatin1Char('?') || c == QLatin1Char(';')
            || ((c == QLatin1Char(':') || c == QLatin1Char(',')) && !between))
            fault(QStringLiteral("half-width \"%1\"").arg(c), i);
        if (c == QLatin1Char('.') && after == QLatin1Char('.'))
            fault(QStringLiteral("\"...\" for \"……\""), i);
        else if (c == QLatin1Char('.') && before != QLatin1Char('.') && !(before.isDigit() && latin(before))
                 && !latin(after))
            fault(QStringLiteral("half-width \".\" for \"。\""), i);
        if (c == QChar(0x2026) && before != QChar(0x2026) && after != QChar(0x2026))
            fault(QStringLiteral("a single \"…\""), i);
        if ((c == QLatin1Char('(') || c == QLatin1Char(')'))
            && ((!before.isNull() && isChineseCharacter(before)) || (!after.isNull() && isChineseCharacter(after))))
            fault(QStringLiteral("half-width bracket beside a Chinese character"), i);
        if ((han(c) && latin(after)) || (latin(c) && han(after)))
            fault(QStringLiteral("no blank between Chinese and Latin"), i);
        if (c == QLatin1Char(' ')) {
            qsizetype end = i;
            while (end < text.size() && text.at(end) == QLatin1Char(' '))
                ++end;
            if (!before.isNull() && isChineseCharacter(before) && end < text.size()
                && isChineseCharacter(text.at(end)))
                fault(QStringLiteral("blank between Chinese characters"), i);
            i = end - 1;
        }
    }
    faults.removeDuplicates();
    return faults;
}

// A sentence the program joins from pieces, as the window shows it.
inline QStringList joinedSentenceFaults(const QString &sentence)
{
    QStringList faults = punctuationFaults(sentence);
    QString text = shownText(sentence);
    // The line ends a wrapping tag leaves are no blanks of the sentence.
    while (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && text.front() == QLatin1Char(' ') && isChineseCharacter(trimmed.front()))
        faults << QStringLiteral("starts with a blank");
    if (!trimmed.isEmpty() && text.back() == QLatin1Char(' ') && isChineseCharacter(trimmed.back()))
        faults << QStringLiteral("ends with a blank");
    return faults;
}

} // namespace chinese
