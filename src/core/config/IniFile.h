#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace shopcsv {

// A Windows profile file kept as its lines, so that writing a key replaces that
// key's line only and every comment, unknown section and key survives. Section
// and key names compare without regard to case; the first section of a name wins.
class IniFile
{
public:
    // A missing file loads as an empty document; a file that exists but cannot
    // be read fails.
    bool load(const QString &path, QString *error = nullptr);
    // Writes atomically in GB18030 with the line break the file had (CR LF for a new file).
    bool save(const QString &path, QString *error = nullptr) const;

    std::optional<QString> value(QStringView section, QStringView key) const;
    // Line breaks in the value are dropped: a value is one line of the file.
    void setValue(const QString &section, const QString &key, const QString &value);

    const QStringList &lines() const { return m_lines; }

private:
    struct SectionRange
    {
        qsizetype header = -1; // line of "[name]"
        qsizetype end = -1; // first line after the section
    };
    SectionRange findSection(QStringView section) const;
    static std::optional<QString> sectionName(QStringView line);
    static bool splitKeyLine(QStringView line, QStringView *key, QStringView *value);

    QStringList m_lines;
    QString m_lineBreak = QStringLiteral("\r\n");
};

} // namespace shopcsv
