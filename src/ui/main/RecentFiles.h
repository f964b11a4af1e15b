#pragma once

#include <QStringList>

class RegistryManager;

// The datafiles used most recently, newest first, as kept in the settings' ten slots.
class RecentFiles
{
public:
    static constexpr int kMaximum = 10;

    void Load(const RegistryManager &settings);
    // Puts `path` on top (once, ignoring letter case) and rewrites every slot. With
    // `dropNewest` the current top entry goes first: the file it named has a new name.
    void Update(const QString &path, bool dropNewest, RegistryManager &settings);

    const QStringList &Paths() const { return m_paths; }

private:
    QStringList m_paths;
};
