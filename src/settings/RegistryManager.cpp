#include "settings/RegistryManager.h"

#include <QSettings>
#include <QVariant>

namespace {

const QString PlainValueName = QStringLiteral("Value");

QString SlotValueName(int index)
{
    return PlainValueName + QString::number(index);
}

}

RegistryManager::RegistryManager()
    : RegistryManager(ProgramMaker, ProgramProduct)
{
}

RegistryManager::RegistryManager(const QString &maker, const QString &product)
    : m_maker(maker)
    , m_product(product)
{
}

QString RegistryManager::ReadSetting(const QString &name) const
{
    return Read(name, PlainValueName);
}

QString RegistryManager::ReadSettingAt(const QString &name, int index) const
{
    return Read(name, SlotValueName(index));
}

bool RegistryManager::WriteSetting(const QString &name, const QString &text)
{
    return Write(name, PlainValueName, text);
}

bool RegistryManager::WriteSettingAt(const QString &name, int index, const QString &text)
{
    return Write(name, SlotValueName(index), text);
}

std::unique_ptr<QSettings> RegistryManager::Open() const
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, m_maker,
                                       m_product);
}

QString RegistryManager::Read(const QString &name, const QString &valueName) const
{
    const std::unique_ptr<QSettings> settings = Open();
    // A file with lines it cannot parse still yields the lines it could (FormatError);
    // only settings that cannot be read at all count as missing.
    if (settings->status() == QSettings::AccessError || !settings->childGroups().contains(name))
        return NotPresentMarker;
    const QVariant value = settings->value(name + QLatin1Char('/') + valueName);
    if (!value.isValid())
        return QString();
    if (value.typeId() != QMetaType::QString)
        return NotPresentMarker;
    return value.toString();
}

bool RegistryManager::Write(const QString &name, const QString &valueName, const QString &text)
{
    const std::unique_ptr<QSettings> settings = Open();
    settings->setValue(name + QLatin1Char('/') + valueName, text);
    settings->sync();
    // A file that was partly unreadable is rewritten in full, so FormatError is no failure here.
    return settings->status() != QSettings::AccessError;
}
