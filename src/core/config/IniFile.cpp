#include "core/config/IniFile.h"

#include "core/config/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace shopcsv {

bool IniFile::load(const QString &path, QString *error)
{
    m_lines.clear();
    m_lineBreak = QStringLiteral("\r\n");
    if (!QFileInfo::exists(path))
        return true;
    if (QFileInfo(path).isDir()) {
        if (error)
            *error = QStringLiteral("%1 is a folder").arg(path);
        return false;
    }
    QString text;
    if (!ReadLocalTextFile(path, &text, error))
        return false;
    if (!text.contains(QStringLiteral("\r\n")) && text.contains(QLatin1Char('\n')))
        m_lineBreak = QStringLiteral("\n");
    text.remove(QLatin1Char('\r'));
    m_lines = text.split(QLatin1Char('\n'));
    if (!m_lines.isEmpty() && m_lines.constLast().isEmpty())
        m_lines.removeLast();
    return true;
}

bool IniFile::save(const QString &path, QString *error) const
{
    QString text;
    for (const QString &line : m_lines)
        text += line + m_lineBreak;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(EncodeLocalText(text));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<QString> IniFile::sectionName(QStringView line)
{
    line = line.trimmed();
    if (!line.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = line.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return line.mid(1, close - 1).trimmed().toString();
}

bool IniFile::splitKeyLine(QStringView line, QStringView *key, QStringView *value)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    *value = line.mid(eq + 1).trimmed();
    return true;
}

IniFile::SectionRange IniFile::findSection(QStringView section) const
{
    SectionRange range;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionName(m_lines.at(i));
        if (!name)
            continue;
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (name->compare(section, Qt::CaseInsensitive) == 0)
            range.header = i;
    }
    if (range.header >= 0)
        range.end = m_lines.size();
    return range;
}

std::optional<QString> IniFile::value(QStringView section, QStringView key) const
{
    const SectionRange range = findSection(section);
    for (qsizetype i = range.header + 1; range.header >= 0 && i < range.end; ++i) {
        QStringView lineKey;
        QStringView lineValue;
        if (splitKeyLine(m_lines.at(i), &lineKey, &lineValue) && lineKey.compare(key, Qt::CaseInsensitive) == 0) {
            // Like the Windows profile API: one pair of enclosing quotes is dropped.
            if (lineValue.size() >= 2 && lineValue.startsWith(QLatin1Char('"')) && lineValue.endsWith(QLatin1Char('"')))
                lineValue = lineValue.mid(1, lineValue.size() - 2);
            return lineValue.toString();
        }
    }
    return std::nullopt;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // A value is one line: a line break in it would write keys or sections of its own.
    QString oneLine = value;
    oneLine.remove(QLatin1Char('\r'));
    oneLine.remove(QLatin1Char('\n'));
    const QString newLine = key + QLatin1Char('=') + oneLine;
    const SectionRange range = findSection(section);
    if (range.header < 0) {
        if (!m_lines.isEmpty() && !m_lines.constLast().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(newLine);
        return;
    }
    qsizetype lastContent = range.header;
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        QStringView lineKey;
        QStringView lineValue;
        if (splitKeyLine(m_lines.at(i), &lineKey, &lineValue) && lineKey.compare(key, Qt::CaseInsensitive) == 0) {
            m_lines[i] = newLine;
            return;
        }
        if (!m_lines.at(i).trimmed().isEmpty())
            lastContent = i;
    }
    m_lines.insert(lastContent + 1, newLine);
}

} // namespace shopcsv
