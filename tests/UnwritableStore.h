#pragma once

// The user settings store as a user may find it unwritable: the disk under
// it full (its file stays as it was), or a folder where its file belongs.
// As root, file permissions stop no write. A test writes the earlier store
// first, then makes the fault around the action it drives and ends it at
// once after, so that its own files are written again.

#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <optional>

enum class StoreFault { None, FullDisk, Folder };

class UnwritableStore {
public:
    explicit UnwritableStore(StoreFault fault) : folder(fault == StoreFault::Folder)
    {
        if (folder) {
            QFile::remove(file());
            QDir().mkpath(file());
        }
        if (fault == StoreFault::FullDisk)
            full.emplace();
    }
    ~UnwritableStore()
    {
        end();
        if (folder)
            QDir(file()).removeRecursively();
    }
    UnwritableStore(const UnwritableStore &) = delete;
    UnwritableStore &operator=(const UnwritableStore &) = delete;

    // The fault holds (a folder always; the full disk unless the limit was
    // refused).
    bool inForce() const { return !full || full->inForce(); }
    // The disk has room again (a folder stays till the object goes).
    void end() { full.reset(); }

    static QString file() { return QSettings(QStringLiteral("QOX"), QStringLiteral("KELUM-Rivu")).fileName(); }
    // What the store's file holds, read past the settings cache of this
    // process; "(folder)" or "(none)" when no file is there.
    static QByteArray bytes()
    {
        if (QFileInfo(file()).isDir())
            return QByteArrayLiteral("(folder)");
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArrayLiteral("(none)");
    }

    // What else lies in the store's folder (a half-written file, a lock).
    static QStringList beside()
    {
        const QFileInfo store(file());
        QStringList names =
            QDir(store.absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        names.removeOne(store.fileName());
        return names;
    }

private:
    const bool folder;
    std::optional<FullDisk> full;
};
