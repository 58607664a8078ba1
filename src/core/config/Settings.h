#pragma once

#include "core/config/SettingsKeys.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace shopcsv {

template<typename T> struct SettingKey
{
    int index;
};

namespace detail {
enum SettingIndex {
#define SHOPCSV_SETTING_INDEX(selector, section, name, type, def) name,
    SHOPCSV_SETTING_KEYS(SHOPCSV_SETTING_INDEX)
#undef SHOPCSV_SETTING_INDEX
        SettingCount
};
} // namespace detail

// Typed names of the keys: settings.value(Setting::ImFileName).
namespace Setting {
#define SHOPCSV_SETTING_NAME(selector, section, name, type, def)                                                       \
    inline constexpr SettingKey<type> name { detail::name };
SHOPCSV_SETTING_KEYS(SHOPCSV_SETTING_NAME)
#undef SHOPCSV_SETTING_NAME
} // namespace Setting

// Selectors of the groups that this program loads and saves.
enum SettingsGroup : unsigned {
    ConnSetGroup = 0,
    AllGroups = 3,
    ExportGroup = 23,
    ImportGroup = 24,
};

// The values of settings.ini, one per key, living for the whole run. Loading a
// group replaces its values from the file (absent keys take their defaults);
// saving a group writes its keys and leaves the rest of the file as it was.
class Settings
{
public:
    Settings();

    QString value(SettingKey<QString> key) const { return m_values[key.index].toString(); }
    int value(SettingKey<int> key) const { return m_values[key.index].toInt(); }
    bool value(SettingKey<bool> key) const { return m_values[key.index].toBool(); }
    void setValue(SettingKey<QString> key, const QString &v) { m_values[key.index] = v; }
    void setValue(SettingKey<int> key, int v) { m_values[key.index] = v; }
    void setValue(SettingKey<bool> key, bool v) { m_values[key.index] = v; }

    // Keys of the groups without behaviour, kept as read ("SECTION/Key").
    QString passiveValue(const QString &section, const QString &key) const;
    // A list file of the settings folder as last read (empty when missing).
    QStringList listFile(const QString &fileName) const;

    // Reads the group of the selector; 3 and every value above 24 read all
    // groups in the start-up order. False when a group could not be read.
    bool LoadSettings(unsigned selector, QString *error = nullptr);
    // Writes the group of the selector, creating the settings folder.
    bool SaveSettings(unsigned selector, QString *error = nullptr) const;

private:
    bool loadGroup(unsigned selector, const class IniFile &ini, QString *error);
    bool loadPassiveGroup(unsigned selector, const IniFile &ini, QString *error);

    std::vector<QVariant> m_values;
    QHash<QString, QString> m_passive;
    QHash<QString, QStringList> m_lists;
};

} // namespace shopcsv
