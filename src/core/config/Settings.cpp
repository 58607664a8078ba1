/*
 * Reads and writes the keys of settings.ini that the macro table in SettingsKeys.h declares, plus
 * the "passive" groups kept only as text. keyTable and m_values follow the same macro order as
 * detail::SettingIndex, so row i of the table describes m_values[i]. LoadSettings opens the file
 * once and runs loadGroup for one selector, or for every selector in allGroupsOrder. loadGroup
 * parses the typed keys and then hands over to loadPassiveGroup, which stores raw strings in
 * m_passive and list-file lines in m_lists. SaveSettings reloads the file, overwrites only the
 * typed keys of one selector, and saves it.
 */
#include "core/config/Settings.h"

#include "core/config/ConnectionString.h"
#include "core/config/IniFile.h"
#include "core/config/PathUtils.h"
#include "core/config/TextCodec.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace shopcsv {

namespace {

enum class KeyType { String, Int, Bool };

// The primary template has no definition, so a table row whose type is not QString, int or bool
// cannot build.
template<typename T> constexpr KeyType keyTypeOf();
template<> constexpr KeyType keyTypeOf<QString>()
{
    return KeyType::String;
}
template<> constexpr KeyType keyTypeOf<int>()
{
    return KeyType::Int;
}
template<> constexpr KeyType keyTypeOf<bool>()
{
    return KeyType::Bool;
}

struct KeyDef
{
    unsigned selector;
    const char *section;
    const char *name;
    KeyType type;
    QVariant defaultValue;
};

// Built once on first call, in macro order; loadGroup and SaveSettings pair each row with m_values
// by position.
const std::vector<KeyDef> &keyTable()
{
    static const std::vector<KeyDef> table = {
#define SHOPCSV_SETTING_DEF(selector, section, name, type, def)                                                        \
    KeyDef { selector, section, #name, keyTypeOf<type>(), QVariant::fromValue<type>(def) },
        SHOPCSV_SETTING_KEYS(SHOPCSV_SETTING_DEF)
#undef SHOPCSV_SETTING_DEF
    };
    return table;
}

// Groups that are read with the others but that no function consults.
struct PassiveSection
{
    const char *section;
    std::vector<const char *> keys;
};
struct PassiveGroup
{
    unsigned selector;
    std::vector<PassiveSection> sections;
    std::vector<const char *> listFiles;
};

const std::vector<PassiveGroup> &passiveGroups()
{
    static const std::vector<PassiveGroup> groups = {
        { 1, { { "CLOSEINFO", { "MinWhenClose", "noticeagain" } } }, {} },
        { 2, { { "SAVEFILE", { "SaveFilePath" } } }, {} },
        { 4, { { "BEFOREINFO", { "DownLoadMode" } } }, {} },
        { 5, { { "USERDEFINE", { "UserDetail", "ValiDate", "ShipCost", "PostalCost", "ExpressCost", "EMSCost" } } },
            {} },
        { 6, { { "SAVEIMAGE", { "DescImagePath", "DescImagefolderSelect", "DescImagefolder", "ImageSubfolder" } } },
            {} },
        { 7,
            { { "DownLoadImageType", { "DownLoadImageRange", "jpg", "jpeg", "gif", "bmp", "png", "none" } },
                { "DownLoadImageProperty", { "src", "background" } } },
            { "ImageFilterList.txt" } },
        { 8,
            { { "DeleteImageType", { "DeleteImageRange", "jpg", "jpeg", "gif", "bmp", "png", "none" } },
                { "DeleteImageProperty", { "src", "background" } } },
            { "ImageDeleteList.txt" } },
        { 9, { { "PRICE", { "PriceOperate", "NormalPrice", "PriceRange" } } }, { "PriceFilterList.txt" } },
        { 10, { { "SALEPRICE", { "SalePriceOperate", "SalePrice", "SalePriceRange" } } },
            { "SalePriceFilterList.txt" } },
        { 11, { { "NUMBER", { "NumberOperate", "NormalNumber", "NumberRange" } } }, { "NumberFilterList.txt" } },
        { 12, { { "SALENUMBER", { "SaleNumberOperate", "SaleNumber", "SaleNumberRange" } } },
            { "SaleNumberFilterList.txt" } },
        { 13, {}, { "AddressList.txt" } },
        { 14, { { "WELCOME", { "WelcomeNotice" } } }, {} },
        { 15, { { "TOPAPP", { "App_Key", "App_Secret" } } }, {} },
        { 16, { { "ReplaceOption", { "ReplaceType", "ReplaceAddr" } } }, {} },
        { 18,
            { { "DESCEDIT",
                { "DelDXX", "DelQBJ", "DelKG", "DelHH", "DelYM", "PTDXX", "PTKG", "PTHH", "PTQBJ", "QSTZDXX", "QSTZQBJ",
                    "QSTZKG", "QSTZHH", "QSTZYM", "JSTZDXX", "JSTZQBJ", "JSTZKG", "JSTZHH", "JSTZYM", "DelStart",
                    "DelEnd", "AddStart", "AddEnd", "DescEditMode" } } },
            { "PT1ReplaceList.txt", "PT2ReplaceList.txt", "TZ1ReplaceList.txt", "TZ2ReplaceList.txt",
                "TZ3ReplaceList.txt", "DelContentList.txt", "AddContentList.txt", "NewContentList.txt",
                "ZZ1ReplaceList.txt", "ZZ2ReplaceList.txt" } },
        { 19, { { "SaleOption", { "SaleImageMode" } } }, {} },
        { 20, { { "DescOption", { "DeleteImageLink" } } }, {} },
        { 21, { { "OtherINFO", { "TBVersion", "SoftUpdate" } }, { "CLOSEINFO", { "MinWhenClose" } } }, {} },
        { 22, { { "RENAMEIMAGE", { "ImageNominate", "ImageCharReplace" } } },
            { "ImageChar1List.txt", "ImageChar2List.txt" } },
    };
    return groups;
}

const PassiveSection &updateInfoSection()
{
    static const PassiveSection section { "UPDATEINFO",
        { "FinishTask", "LapseTips", "LapseTime", "StartPage", "EndPage", "PageNum", "DBListThreadNum", "DBThreadNum",
            "ListError", "BabyError", "PageTimeout", "ImageTimeout", "ClearMessForNum", "DownMessage", "MessAll",
            "IsSalePros", "Isproperty", "ForceIndex", "DownLoadImageMode", "RealTimeDisplay", "ImageDirName",
            "DownLoadImage", "ReplaceImage", "FailDownLoad", "RepeatTimes", "DeleteHtml", "TryRepeatTimes",
            "TryDeleteHtml" } };
    return section;
}

// The order in which the start-up load reads every group.
constexpr std::array<unsigned, 23> allGroupsOrder
    = { 0, 1, 4, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24 };

// Both parts are upper-cased, so lookups ignore case: ("price", "normalPrice") and ("PRICE",
// "NormalPrice") both give "PRICE/NORMALPRICE".
QString passiveKey(const QString &section, const QString &key)
{
    return section.toUpper() + QLatin1Char('/') + key.toUpper();
}

// A profile integer: decimal text; anything else gives the default.
int readInt(const std::optional<QString> &text, int defaultValue)
{
    if (!text)
        return defaultValue;
    bool ok = false;
    // Decimal only, after trimming: " 7 " gives 7, but "1.5", "0x10" and "" give the default.
    const int v = text->trimmed().toInt(&ok, 10);
    return ok ? v : defaultValue;
}

bool readListFile(const QString &fileName, QStringList *list, QString *error)
{
    list->clear();
    const QString path = GetSettingsListFile(fileName, false);
    // A missing list file is not an error; the caller stores an empty list for it.
    if (!QFileInfo::exists(path))
        return true;
    QString text;
    // A directory at the path also counts as a failure, and the message overwrites any error text
    // the reader set.
    if (QFileInfo(path).isDir() || !ReadLocalTextFile(path, &text, error)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    // CR is dropped and the text split at LF, with one trailing empty line removed: "a\r\nb\r\n"
    // gives ["a", "b"], and an empty file gives [].
    text.remove(QLatin1Char('\r'));
    *list = text.split(QLatin1Char('\n'));
    if (!list->isEmpty() && list->constLast().isEmpty())
        list->removeLast();
    return true;
}

bool loadIni(IniFile *ini, QString *error)
{
    return ini->load(GetSettingsFile(false), error);
}

} // namespace

Settings::Settings()
{
    // Every slot holds its default before any load, so value() is meaningful even when
    // LoadSettings fails or is never called.
    for (const KeyDef &def : keyTable())
        m_values.push_back(def.defaultValue);
}

QString Settings::passiveValue(const QString &section, const QString &key) const
{
    return m_passive.value(passiveKey(section, key));
}

QStringList Settings::listFile(const QString &fileName) const
{
    // File names are stored lower-cased, so any spelling finds the list; an unknown name gives an
    // empty list.
    return m_lists.value(fileName.toLower());
}

bool Settings::loadPassiveGroup(unsigned selector, const IniFile &ini, QString *error)
{
    for (const PassiveGroup &group : passiveGroups()) {
        // A selector with no passive group, such as 0, 23 or 24, adds nothing and returns true.
        if (group.selector != selector)
            continue;
        for (const PassiveSection &section : group.sections) {
            const QString sectionName = QString::fromLatin1(section.section);
            for (const char *key : section.keys) {
                const QString keyName = QString::fromLatin1(key);
                // An absent key is stored as an empty string. MinWhenClose sits in both group 1
                // and group 21, and the later insert simply replaces the first.
                m_passive.insert(passiveKey(sectionName, keyName), ini.value(sectionName, keyName).value_or(QString()));
            }
        }
        for (const char *fileName : group.listFiles) {
            QStringList list;
            if (!readListFile(QString::fromLatin1(fileName), &list, error))
                return false;
            m_lists.insert(QString::fromLatin1(fileName).toLower(), list);
        }
    }
    return true;
}

bool Settings::loadGroup(unsigned selector, const IniFile &ini, QString *error)
{
    const auto &table = keyTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const KeyDef &def = table[i];
        if (def.selector != selector)
            continue;
        const auto text = ini.value(QString::fromLatin1(def.section), QString::fromLatin1(def.name));
        switch (def.type) {
        case KeyType::String:
            // A key present with an empty value stays empty; only an absent key takes the default.
            m_values[i] = text ? *text : def.defaultValue.toString();
            break;
        case KeyType::Int:
            m_values[i] = readInt(text, def.defaultValue.toInt());
            break;
        case KeyType::Bool:
            // Any nonzero integer is true: "2" gives true, and "yes" falls back to the default.
            m_values[i] = readInt(text, def.defaultValue.toBool() ? 1 : 0) != 0;
            break;
        }
    }
    // Typed keys are stored before the passive ones, so a list-file failure still leaves this
    // group's typed values updated.
    return loadPassiveGroup(selector, ini, error);
}

bool Settings::LoadSettings(unsigned selector, QString *error)
{
    IniFile ini;
    if (!loadIni(&ini, error))
        return false;
    // Selectors 0 to 24 other than 3 load one group; 3 and anything above 24 load everything. A
    // selector with no keys, such as 17, loads nothing and succeeds.
    if (selector != AllGroups && selector <= ImportGroup)
        return loadGroup(selector, ini, error);

    // Stops at the first failing group, leaving earlier groups loaded and later ones at their
    // previous values.
    for (unsigned group : allGroupsOrder) {
        if (!loadGroup(group, ini, error))
            return false;
    }
    // UPDATEINFO belongs to no selector, so it is read only on a full load.
    const PassiveSection &update = updateInfoSection();
    const QString sectionName = QString::fromLatin1(update.section);
    for (const char *key : update.keys) {
        const QString keyName = QString::fromLatin1(key);
        m_passive.insert(passiveKey(sectionName, keyName), ini.value(sectionName, keyName).value_or(QString()));
    }
    return true;
}

bool Settings::SaveSettings(unsigned selector, QString *error) const
{
    const QString path = GetSettingsFile(true);
    IniFile ini;
    // Loading the existing file first is what keeps the sections and keys of other groups intact
    // when it is written back.
    if (!ini.load(path, error))
        return false;
    const auto &table = keyTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const KeyDef &def = table[i];
        if (def.selector != selector)
            continue;
        QString text;
        switch (def.type) {
        case KeyType::String:
            text = m_values[i].toString();
            // The connection string is written without its secrets, so the value in memory can
            // differ from what the file holds.
            if (i == detail::ConnString)
                text = ConnectionStringWithoutSecrets(text);
            break;
        case KeyType::Int:
            text = QString::number(m_values[i].toInt());
            break;
        case KeyType::Bool:
            // Booleans are written as "1" and "0", which readInt reads back to the same values.
            text = m_values[i].toBool() ? QStringLiteral("1") : QStringLiteral("0");
            break;
        }
        ini.setValue(QString::fromLatin1(def.section), QString::fromLatin1(def.name), text);
    }
    // Passive values and list files are never written; only the typed keys of this selector
    // change.
    return ini.save(path, error);
}

} // namespace shopcsv
