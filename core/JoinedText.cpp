#include "JoinedText.h"

#include <QList>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ');
}

// The character shown beside position 'from', looking towards 'step' (-1
// left, +1 right) through tags; a null QChar at the text's end.
QChar shownNeighbour(const QString &text, qsizetype from, int step)
{
    for (qsizetype i = from; i >= 0 && i < text.size(); i += step) {
        const QChar c = text.at(i);
        const QChar open = step < 0 ? QLatin1Char('>') : QLatin1Char('<');
        const QChar close = step < 0 ? QLatin1Char('<') : QLatin1Char('>');
        if (c != open)
            return c;
        // Skip the tag; a lone bracket that closes nothing is shown.
        qsizetype j = i + step;
        while (j >= 0 && j < text.size() && text.at(j) != close && text.at(j) != open)
            j += step;
        if (j < 0 || j >= text.size() || text.at(j) != close)
            return c;
        i = j;
    }
    return QChar();
}

} // namespace

bool isChineseCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return c.script() == QChar::Script_Han || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
}

QString joinPieces(const QStringList &pieces)
{
    QString text;
    QList<qsizetype> edges{0};
    for (const QString &piece : pieces) {
        text += piece;
        edges << text.size();
    }
    // The runs of blanks that touch a piece's edge, each once, left to right.
    QList<std::pair<qsizetype, qsizetype>> runs;
    for (qsizetype edge : std::as_const(edges)) {
        qsizetype begin = edge, end = edge;
        while (begin > 0 && isBlank(text.at(begin - 1)))
            --begin;
        while (end < text.size() && isBlank(text.at(end)))
            ++end;
        if (begin < end && (runs.isEmpty() || runs.last().first != begin))
            runs.append({begin, end});
    }
    for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
        const QChar left = shownNeighbour(text, it->first - 1, -1);
        const QChar right = shownNeighbour(text, it->second, +1);
        const bool leftChinese = left.isNull() || isChineseCharacter(left);
        const bool rightChinese = right.isNull() || isChineseCharacter(right);
        if (leftChinese && rightChinese && !(left.isNull() && right.isNull()))
            text.remove(it->first, it->second - it->first);
    }
    return text;
}
