#pragma once

// The zip extraction's file-system side: folders made once per level, and a
// staged tree moved over the target all together or not at all. Used by
// ZipExtract.cpp only.

#include <QSet>
#include <QString>
#include <QStringList>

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

} // namespace zipx
