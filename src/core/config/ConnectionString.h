#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace shopcsv {

// A connection string as OLE DB and ODBC write them: "key=value" parts split
// at ";". A value may be quoted ("..." or '...', the quote doubled inside) or
// braced ({...}, "}}" inside for "}"), and then holds ";" and "=" freely; a
// value may itself be a connection string (Extended Properties="DSN=x;PWD=y").
// Keys compare without case and lose their outer blanks ("==" in a key is
// "="); unquoted values lose their outer blanks too.
class ConnectionString
{
public:
    struct Part
    {
        QString key; // empty for a part without "="
        QString value;
        QString text; // the part as written
    };

    // Never fails: an unclosed quote or brace runs to the end of the text.
    static ConnectionString parse(const QString &text);

    const QList<Part> &parts() const { return m_parts; }
    // The value of the key's last part (the one that counts), if any.
    std::optional<QString> value(const QString &key) const;
    // Sets the key's last part to value (quoted when it needs it), or adds one.
    void setValue(const QString &key, const QString &value);
    // The parts joined by ";", each as written unless changed.
    QString toString() const;

    // A value as written in a part: quoted when it holds ";", "=" (a nested
    // string), quotes, a brace at its start or blanks at its ends.
    static QString quoted(const QString &value);

private:
    QList<Part> m_parts;
};

// Whether a key names a password: Password, Pwd, Passwd, and any key holding
// "password" (Jet OLEDB:Database Password ...), compared without case.
bool IsPasswordKey(const QString &key);

// Whether a connection text is a PostgreSQL URI (postgresql://...).
bool IsConnectionUri(const QString &text);

// The connection string without its passwords, also those inside nested
// connection strings and those of a URI (user:password@, ?password=), as it
// may be stored or shown. Other parts stay as written.
QString ConnectionStringWithoutSecrets(const QString &connectionString);

// A connection text as the database settings keep it: a connection string
// ("Provider=...;Data Source=<file>;..."), or "FILE NAME=<data-link file>"
// naming a .udl file that holds one. Gives the connection string; false with
// *err when the data-link file cannot be read.
bool ResolveConnectionText(const QString &text, QString *connectionString, QString *err);

// The database file a connection string names ("Data Source" or "Database");
// a relative path lies in the home folder. A text without "=" is a path itself.
QString DataSourceOf(const QString &connectionString);

// The connection string with its database file replaced by path (added when
// it names none).
QString WithDataSource(const QString &connectionString, const QString &path);

} // namespace shopcsv
