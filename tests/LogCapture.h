#pragma once

#include "Log.h"

#include <QStringList>

#include <cstdio>

// Collects the console text for the lifetime of the object: 'text' holds all
// of it in order, the line lists only the tagged log lines. Plain console
// text still reaches standard output as well, where StdoutCapture sees it.
class LogCapture {
public:
    LogCapture()
    {
        Helper::setLogSink([this](const char *line, size_t n, bool logLine) {
            const QString piece = QString::fromUtf8(line, int(n));
            text += piece;
            if (logLine) {
                logText += piece;
            } else {
                fwrite(line, 1, n, stdout);
                fflush(stdout);
            }
        });
    }
    ~LogCapture() { Helper::setLogSink(nullptr); }

    // Lines without the "[tag @ n] " prefix.
    QStringList messages() const
    {
        QStringList out;
        for (const QString &l : logText.split('\n', Qt::SkipEmptyParts)) {
            const int cut = l.indexOf("] ");
            out << (cut >= 0 ? l.mid(cut + 2) : l);
        }
        return out;
    }
    // Messages of the lines logged under one tag.
    QStringList tagged(const QString &tag) const
    {
        QStringList out;
        const QString prefix = QLatin1Char('[') + tag;
        for (const QString &l : logText.split('\n', Qt::SkipEmptyParts)) {
            const int cut = l.indexOf("] ");
            if (cut >= 0 && l.startsWith(prefix) && l.mid(prefix.size(), cut - prefix.size()).trimmed().startsWith('@'))
                out << l.mid(cut + 2);
        }
        return out;
    }
    QStringList lines() const { return logText.split('\n', Qt::SkipEmptyParts); }
    void clear()
    {
        text.clear();
        logText.clear();
    }

    QString text;
    QString logText;
};
