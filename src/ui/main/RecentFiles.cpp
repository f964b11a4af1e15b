/*
 * Mirrors the recent-datafile list into the settings' numbered slots. Load keeps each slot that
 * holds a path, in slot order. Update edits the list in memory and then rewrites all kMaximum
 * slots.
 */
#include "ui/main/RecentFiles.h"

#include "settings/RegistryManager.h"
#include "settings/SettingsTable.h"

void RecentFiles::Load(const RegistryManager &settings)
{
    m_paths.clear();
    for (int slot = 0; slot < kMaximum; ++slot) {
        const QString path = settings.ReadSettingAt(SettingName::RecentFilesEntry, slot);
        if (path != RecentFileSlotUnset && path != RegistryManager::NotPresentMarker && !path.isEmpty())
            m_paths.append(path);
    }
}

void RecentFiles::Update(const QString &path, bool dropNewest, RegistryManager &settings)
{
    if (dropNewest && !m_paths.isEmpty())
        m_paths.removeFirst();
    m_paths.removeIf([&path](const QString &known) { return known.compare(path, Qt::CaseInsensitive) == 0; });
    m_paths.prepend(path);
    while (m_paths.size() > kMaximum)
        m_paths.removeLast();
    // Slots past the list's end get RecentFileSlotUnset, so a shorter list leaves no stale paths
    // behind.
    for (int slot = 0; slot < kMaximum; ++slot)
        settings.WriteSettingAt(SettingName::RecentFilesEntry, slot, m_paths.value(slot, RecentFileSlotUnset));
}
