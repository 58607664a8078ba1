/*
 * Gives each test its own temporary home folder, and on PostgreSQL rows a database of its own. The
 * constructor points AppHome at the folder, storeText creates the database on its first call, and
 * the destructor queues the database for dropping.
 */
#include "support/TestHome.h"

#include "core/config/AppHome.h"
#include "support/TestEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace shopcsv::test {

TestHome::TestHome()
{
    AppHome::setDir(m_dir.path());
}

TestHome::~TestHome()
{
    if (!m_database.isEmpty()) {
        if (TestServer *server = TestServer::instance())
            server->dropDatabase(m_database);
    }
}

QString TestHome::storeText() const
{
    if (engine() != Engine::Postgres)
        return QString();
    TestServer *server = TestServer::instance();
    if (!server)
        return QString();
    // Because m_database is mutable, this const call can create the database once; later calls
    // reuse it.
    if (m_database.isEmpty())
        m_database = server->createDatabase();
    return server->connectionText(m_database);
}

QStringList TestHome::storeOptions() const
{
    QStringList options { QStringLiteral("--home"), path() };
    const QString store = storeText();
    if (!store.isEmpty())
        options << QStringLiteral("--db") << store;
    return options;
}

QString TestHome::file(const QString &name) const
{
    return m_dir.filePath(name);
}

QString TestHome::writeFile(const QString &relativePath, const QByteArray &bytes) const
{
    const QString path = m_dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(bytes);
    return path;
}

QByteArray Utf16File(const QString &text)
{
    // After the byte-order mark FF FE, each UTF-16 code unit is written low byte first: 'A'
    // (0x0041) becomes 41 00, and a surrogate pair becomes two such units.
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        bytes.append(char(u & 0xFF));
        bytes.append(char(u >> 8));
    }
    return bytes;
}

} // namespace shopcsv::test
