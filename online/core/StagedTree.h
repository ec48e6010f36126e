#pragma once

// The zip extraction's file-system side: folders made once per level, a
// staged tree moved over the target all together or not at all, and the
// two places an extraction writes to (a shared folder through a staged
// tree, a private folder straight). Used by ZipExtract.cpp only.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QFile;

namespace zipx {

// Prints why an entry is refused; returns `result`.
int refuse(const char *why, const QByteArray &name, int result);

QString parentOf(const QString &path);
// "doc", "doc/a", "doc/a/b" for "doc/a/b" (or "doc/a/b/").
QStringList levelsOf(const QString &relDir);
// One folder with mode 0775; true when it is a folder afterwards.
bool makeOne(const QString &path);

// Makes folders below a root, each level once: a pack of deep names costs
// one call per folder, not one per level of every entry.
class FolderMaker {
public:
    explicit FolderMaker(const QString &root) : root(root) {}
    bool make(const QString &relDir);

private:
    QString root;
    QSet<QString> made;
};

// Moves the files staged below `staged` (relative `paths`, folders ending in
// "/") over their counterparts below `target`, making the folders they need;
// files the paths do not name stay. Every folder and file the move touches
// is checked first (a link planted in the tree refuses the move); should a
// step still fail, the steps before it are undone, the replaced files coming
// back from `backup`. Returns Ok, UnsafeName or WriteFailed.
int moveStaged(const QString &target, const QString &staged, const QString &backup,
               const QStringList &paths);

// Where an extraction writes its entries (relative paths, folders ending in
// "/"). Each call returns Ok or a Result; a sink prints its own refusals.
class EntrySink {
public:
    virtual ~EntrySink() = default;
    virtual bool isValid() const = 0;
    // The folder `relDir` and every level above it.
    virtual int makeFolders(const QString &relDir) = 0;
    // A new file for `relPath`, its folders made, opened into `out`.
    virtual int openFile(const QString &relPath, QFile &out) = 0;
    // Once every entry was written: puts them in place.
    virtual int finish(const QStringList &paths) = 0;
};

// Writes into a staging folder inside a target others read, and moves the
// staged files over the target's only when all of them were written.
class StagedSink : public EntrySink {
public:
    explicit StagedSink(const QString &target);
    bool isValid() const override { return valid; }
    int makeFolders(const QString &relDir) override;
    int openFile(const QString &relPath, QFile &out) override;
    int finish(const QStringList &paths) override;

private:
    QString target;
    QTemporaryDir staging;
    QString staged;
    QString backup;
    FolderMaker stagedDirs;
    bool valid = false;
};

// Writes straight into a folder that is the caller's alone (a staged copy
// of a tree, discarded when the extraction fails). A file is made anew at
// its name, never written into the file there, which may be linked from
// elsewhere. A file or folder of the folder that stands where the archive
// has the other kind is moved into `replacedDir` (made when first needed)
// and the archive's entry takes its place; a link on an entry's way is
// refused, and so is an archive whose own entries make one name both a
// file and a folder.
class DirectSink : public EntrySink {
public:
    DirectSink(const QString &target, const QString &replacedDir)
        : target(target), replacedDir(replacedDir) {}
    bool isValid() const override { return true; }
    int makeFolders(const QString &relDir) override;
    int openFile(const QString &relPath, QFile &out) override;
    int finish(const QStringList &paths) override;

private:
    int folderLevel(const QString &level);
    bool moveAside(const QByteArray &path);

    QString target;
    QString replacedDir;
    QSet<QString> folders; // levels that are real folders now
    QSet<QString> written; // files this archive wrote
    int replacedCount = 0;
};

} // namespace zipx
