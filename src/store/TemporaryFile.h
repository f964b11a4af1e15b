#pragma once

#include <QFile>
#include <QString>

// The file a save writes before renaming it over its target: in the target's folder, under a
// name no other writer uses ("<name>.<8 random letters or digits>.tmp"), created exclusively
// (never through a link planted in its place) and readable by the owner only. It is locked
// while it is written, so that a later save can tell one left by a killed save, which it
// removes, from one another program is still writing.
class TemporaryFile
{
public:
    explicit TemporaryFile(QString target);
    // Removes the file unless it was renamed over the target.
    ~TemporaryFile();

    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    bool Create(QString *error);
    // Open for writing after Create().
    QFile &File() { return m_file; }
    bool RenameOverTarget(QString *error);

    // Removes the temporary files of `target` that no living save holds.
    static void RemoveAbandoned(const QString &target);

private:
    bool LockAsOurs();

    QString m_target;
    QFile m_file;
    bool m_created = false;
    bool m_renamed = false;
};
