#pragma once

#include "Log.h"

#include <QStringList>

// Collects the console log lines for the lifetime of the object.
class LogCapture {
public:
    LogCapture()
    {
        Helper::setLogSink([this](const char *line, size_t n) { text += QString::fromUtf8(line, int(n)); });
    }
    ~LogCapture() { Helper::setLogSink(nullptr); }

    // Lines without the "[tag @ n] " prefix.
    QStringList messages() const
    {
        QStringList out;
        for (const QString &l : text.split('\n', Qt::SkipEmptyParts)) {
            const int cut = l.indexOf("] ");
            out << (cut >= 0 ? l.mid(cut + 2) : l);
        }
        return out;
    }
    QStringList lines() const { return text.split('\n', Qt::SkipEmptyParts); }
    void clear() { text.clear(); }

    QString text;
};
