/*
 * Points the process's standard output descriptor at a temporary file until finish() or the
 * destructor puts the saved one back. finish() restores it only once, so later calls return the
 * text already read.
 */
#pragma once

// Captures what the code under test prints to standard output.

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

class StdoutCapture {
public:
    StdoutCapture()
    {
        file.open();
        fflush(stdout);
        saved = dup(fileno(stdout));
        dup2(file.handle(), fileno(stdout));
    }
    ~StdoutCapture() { finish(); }
    QByteArray finish()
    {
        if (saved >= 0) {
            fflush(stdout);
            dup2(saved, fileno(stdout));
            close(saved);
            saved = -1;
            file.seek(0);
            text = file.readAll();
        }
        return text;
    }

private:
    QTemporaryFile file;
    int saved = -1;
    QByteArray text;
};
