#include "core/config/ConnectionString.h"
#include "core/store/DatabaseSource.h"
#include "support/TestHome.h"

#include <QTest>

using namespace shopcsv;
using namespace Qt::StringLiterals;

class TestConnectionString : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void withoutSecrets_data();
    void withoutSecrets();
    void dataSource();
    void databaseSource_data();
    void databaseSource();
};

void TestConnectionString::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts"); // key|value

    QTest::newRow("plain") << u"Provider=PostgreSQL;Host=db;Port=5432"_s
                           << QStringList { u"Provider|PostgreSQL"_s, u"Host|db"_s, u"Port|5432"_s };
    QTest::newRow("blanks around keys and values")
        << u" Host = db ; User ID = shop "_s << QStringList { u"Host|db"_s, u"User ID|shop"_s };
    QTest::newRow("double quotes, doubled inside")
        << u"a=\"x;\"\"y\"\" = z\";b=1"_s << QStringList { u"a|x;\"y\" = z"_s, u"b|1"_s };
    QTest::newRow("single quotes") << u"a='x;y' ;b=2"_s << QStringList { u"a|x;y"_s, u"b|2"_s };
    QTest::newRow("braces, }} inside") << u"Pwd={BR;A}}CE2};c=3"_s << QStringList { u"Pwd|BR;A}CE2"_s, u"c|3"_s };
    QTest::newRow("a nested string") << u"Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=y\""_s
                                     << QStringList { u"Provider|MSDASQL"_s, u"Extended Properties|DSN=x;PWD=y"_s };
    QTest::newRow("== in a key") << u"a==b=c"_s << QStringList { u"a=b|c"_s };
    QTest::newRow("an unclosed quote runs to the end") << u"a=1;b=\"x;y=2"_s << QStringList { u"a|1"_s, u"b|x;y=2"_s };
    QTest::newRow("a part without =, an empty one, a last ;")
        << u"junk;;a=1;"_s << QStringList { u"|"_s, u"|"_s, u"a|1"_s, u"|"_s };
    QTest::newRow("empty") << QString() << QStringList {};
}

void TestConnectionString::parse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    const ConnectionString parsed = ConnectionString::parse(text);
    QStringList got;
    for (const ConnectionString::Part &part : parsed.parts())
        got << part.key + u'|' + part.value;
    QCOMPARE(got, parts);
    QCOMPARE(parsed.toString(), text); // unchanged, it reads back as written
}

void TestConnectionString::withoutSecrets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");

    QTest::newRow("Password") << u"Host=db;Password=s3cret;User=shop"_s << u"Host=db;User=shop"_s;
    QTest::newRow("Pwd, any case, blanks") << u"a=1;pWd = x"_s << u"a=1"_s;
    QTest::newRow("Passwd") << u"Passwd=PASSWD5;b=2"_s << u"b=2"_s;
    QTest::newRow("Jet database password")
        << u"Provider=x;Jet OLEDB:Database Password=s1;Data Source=a.mdb;"_s << u"Provider=x;Data Source=a.mdb;"_s;
    QTest::newRow("Jet new database password")
        << u"Jet OLEDB:New Database Password=s2;Data Source=a.mdb"_s << u"Data Source=a.mdb"_s;
    QTest::newRow("any key holding password") << u"MyPASSWORDfield=s3;a=1"_s << u"a=1"_s;
    QTest::newRow("quoted") << u"User=u;Password=\"a;b\";Host=h"_s << u"User=u;Host=h"_s;
    QTest::newRow("quoted, doubled quote inside") << u"Password=\"a\"\";Host=h\";Host=i"_s << u"Host=i"_s;
    QTest::newRow("single quoted") << u"Pwd='a;b=c';Host=h"_s << u"Host=h"_s;
    QTest::newRow("braced") << u"Pwd={BR;ACE2};Host=h"_s << u"Host=h"_s;
    QTest::newRow("braced, }} inside") << u"Pwd={a}};b};Host=h"_s << u"Host=h"_s;
    QTest::newRow("nested") << u"Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=NESTED6\";Mode=Read"_s
                            << u"Provider=MSDASQL;Extended Properties=\"DSN=x\";Mode=Read"_s;
    QTest::newRow("nested, more left") << u"Extended Properties='DSN=x;PWD=NESTED7;UID=u'"_s
                                       << u"Extended Properties=\"DSN=x;UID=u\""_s;
    QTest::newRow("nested twice") << u"a=\"b=\"\"c=1;Password=DEEP8\"\";d=2\""_s << u"a=\"b=\"\"c=1\"\";d=2\""_s;
    QTest::newRow("password alone") << u"pwd=x"_s << QString();
    QTest::newRow("a URI's user part") << u"postgresql://shop:s3cret@db.lan:5433/store"_s
                                       << u"postgresql://shop@db.lan:5433/store"_s;
    QTest::newRow("a URI's query, any case")
        << u"postgres://shop@db/store?sslmode=require&PassWord=s3cret&host=/run/pg"_s
        << u"postgres://shop@db/store?sslmode=require&host=/run/pg"_s;
    QTest::newRow("a URI's only query item") << u"postgresql:///store?password=s3cret"_s << u"postgresql:///store"_s;
    QTest::newRow("a URI's encoded key") << u"postgresql:///store?pass%77ord=s3cret&a=1"_s
                                         << u"postgresql:///store?a=1"_s;
    QTest::newRow("a URI without secrets stays as written") << u"postgresql://sh%40p@[::1]:5432/store?host=/run/pg"_s
                                                            << u"postgresql://sh%40p@[::1]:5432/store?host=/run/pg"_s;
    QTest::newRow("nothing secret stays as written")
        << u" Host = db ;Data Source=\"a;b.mdb\";"_s << u" Host = db ;Data Source=\"a;b.mdb\";"_s;
}

void TestConnectionString::withoutSecrets()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    const QString result = ConnectionStringWithoutSecrets(text);
    QCOMPARE(result, kept);
    for (const QString &secret : { u"s3cret"_s, u"PASSWD5"_s, u"ACE2"_s, u"NESTED"_s, u"DEEP8"_s })
        QVERIFY(!result.contains(secret));
}

void TestConnectionString::dataSource()
{
    test::TestHome home;
    QCOMPARE(DataSourceOf(u"Provider=x;Data Source=\"/d/a;b.mdb\";Mode=1"_s), u"/d/a;b.mdb"_s);
    QCOMPARE(DataSourceOf(u"Database=/d/c.mdb"_s), u"/d/c.mdb"_s);
    QCOMPARE(DataSourceOf(u"/d/plain.mdb"_s), u"/d/plain.mdb"_s);
    QCOMPARE(DataSourceOf(u"Data Source=rel.mdb"_s), home.path() + u"/rel.mdb"_s);
    QCOMPARE(WithDataSource(u"Provider=x;data source=old.mdb;Mode=1"_s, u"/n/new.mdb"_s),
        u"Provider=x;data source=/n/new.mdb;Mode=1"_s);
    QCOMPARE(WithDataSource(u"Provider=x;"_s, u"/n/a;b.mdb"_s), u"Provider=x;Data Source=\"/n/a;b.mdb\";"_s);
    QCOMPARE(DataSourceOf(WithDataSource(u"Provider=x"_s, u"/n/a;b.mdb"_s)), u"/n/a;b.mdb"_s);
}

void TestConnectionString::databaseSource_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind"); // file, server or unknown
    QTest::addColumn<QStringList>("parts"); // file: the path; server: host|port|database|user|password|options

    QTest::newRow("a URI") << u"postgresql://shop@db.lan:5433/store"_s << u"server"_s
                           << QStringList { u"db.lan|5433|store|shop||"_s };
    QTest::newRow("a URI with a socket folder and a password")
        << u"postgres://shop:pw%3Bx@/store?host=/run/postgresql&sslmode=disable"_s << u"server"_s
        << QStringList { u"/run/postgresql||store|shop|pw;x|sslmode=disable"_s };
    QTest::newRow("a URI with nothing but the database")
        << u"postgresql:///store"_s << u"server"_s << QStringList { u"||store|||"_s };
    QTest::newRow("a URI's unknown setting") << u"postgresql:///store?colour=red"_s << u"unknown"_s << QStringList {};
    QTest::newRow("OLE DB, Host") << u"Provider=PostgreSQL;Host=db;Port=5432;Database=store;User ID=shop"_s
                                  << u"server"_s << QStringList { u"db|5432|store|shop||"_s };
    QTest::newRow("OLE DB, keys without case, Server, Initial Catalog, UID, Pwd")
        << u"provider=PostgreSQL OLE DB Provider;SERVER=db;initial catalog=store;uid=shop;pwd=x;Persist Security Info=False"_s
        << u"server"_s << QStringList { u"db||store|shop|x|"_s };
    QTest::newRow("OLE DB, Data Source names the server")
        << u"Provider=PostgreSQL.1;Data Source=db;Database=store"_s << u"server"_s << QStringList { u"db||store|||"_s };
    QTest::newRow("Jet names a file") << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/d/a.mdb"_s << u"file"_s
                                      << QStringList { u"/d/a.mdb"_s };
    QTest::newRow("no provider names a file")
        << u"Data Source=/d/a.mdb"_s << u"file"_s << QStringList { u"/d/a.mdb"_s };
    QTest::newRow("a bare path") << u"/d/a.mdb"_s << u"file"_s << QStringList { u"/d/a.mdb"_s };
    QTest::newRow("an unknown provider") << u"Provider=SQLOLEDB;Data Source=db"_s << u"unknown"_s << QStringList {};
    QTest::newRow("neither a file nor a server") << u"Mode=Read"_s << u"unknown"_s << QStringList {};
}

void TestConnectionString::databaseSource()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QStringList, parts);
    const DatabaseSource source = ParseDatabaseSource(text);
    const QString kinds[] = { u"file"_s, u"server"_s, u"unknown"_s };
    QCOMPARE(kinds[int(source.kind)], kind);
    if (source.kind == DatabaseSource::Kind::File) {
        QCOMPARE(QStringList { source.file }, parts);
    } else if (source.kind == DatabaseSource::Kind::Server) {
        QStringList options;
        for (const auto &[key, value] : source.options)
            options << key + u'=' + value;
        const QStringList got { source.host, source.port, source.database, source.user, source.password,
            options.join(u',') };
        QCOMPARE(QStringList { got.join(u'|') }, parts);
        QVERIFY(!source.serverText().contains(u"pw"_s));
    } else {
        QVERIFY(!source.problem.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestConnectionString)
#include "tst_connectionstring.moc"
