#pragma once

#include <QLatin1StringView>
#include <QString>

#include <memory>

class QSettings;

// The per-user settings store. Every setting is a text kept under its own group
// ("<name>/Value", or "<name>/Value<i>" for a slot of a list setting). Nothing is cached:
// each call opens the settings, does its one read or write and closes them again, so a
// value written anywhere in the program is seen at once everywhere else.
class RegistryManager
{
public:
    // What a read returns when the setting cannot be read. No setting ever holds these
    // 37 letters.
    static constexpr QLatin1StringView NotPresentMarker{"NoSuchSettingWasFoundInTheUserProfile"};

    static constexpr QLatin1StringView ProgramMaker{"Tolvane Software"};
    static constexpr QLatin1StringView ProgramProduct{"Sekrova"};

    // The program's own settings (ProgramMaker, ProgramProduct). Neither creates anything on disk.
    RegistryManager();
    RegistryManager(const QString &maker, const QString &product);

    // A group that exists without the value reads as the empty text; a missing group, a value
    // that is not a text, or settings that cannot be read give NotPresentMarker.
    QString ReadSetting(const QString &name) const;
    QString ReadSettingAt(const QString &name, int index) const;

    // False when the settings could not be stored.
    bool WriteSetting(const QString &name, const QString &text);
    bool WriteSettingAt(const QString &name, int index, const QString &text);

private:
    std::unique_ptr<QSettings> Open() const;
    QString Read(const QString &name, const QString &valueName) const;
    bool Write(const QString &name, const QString &valueName, const QString &text);

    QString m_maker;
    QString m_product;
};
