// Times the copies between layouts on one category of many rows:
// Taobao 4 → common (with the link back), common → Taobao, common → Paipai,
// Taobao 4 → Taobao 5 staging and back.
#include "core/config/AppHome.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/FormatCopies.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace shopcsv;

namespace {

// All rows go into category 1 inside one transaction; values bind in statement order: name, 新旧程度,
// price, 运费承担, 放入仓库, description, 新图片, 商家编码, 图片1, 图片2.
void fillBabyData(TDm &dm, int rows)
{
    QSqlQuery insert(dm.Adc());
    insert.prepare(QStringLiteral(
        "insert into BabyData(宝贝名称, 宝贝类目, 店铺类目, 新旧程度, 省, 城市, 出售方式, 宝贝价格, 宝贝数量, 有效期, "
        "运费承担, 平邮, EMS, 快递, 放入仓库, 开始时间, 宝贝描述, 新图片, 邮费模版ID, 商家编码, 图片1, 图片2, cID) "
        "values(?, 50010850, ',1,2,', ?, '浙江', '杭州', 'b', ?, 10, 7, ?, 5, 20, 10, ?, '2012-01-01', ?, ?, 0, ?, "
        "?, ?, 1)"));
    dm.Adc().transaction();
    for (int i = 0; i < rows; ++i) {
        insert.addBindValue(QStringLiteral("2012新款韩版女装修身连衣裙 第%1号").arg(i));
        insert.addBindValue(i % 3);
        insert.addBindValue(99.5 + i % 100);
        insert.addBindValue(i % 2 ? 1 : 2);
        insert.addBindValue(i % 5 == 0 ? -2 : 0);
        // The item number appears as eight hex digits in braces, e.g. item 255 gives
        // /home/shop/desc/{000000ff}.htm.
        insert.addBindValue(QStringLiteral("/home/shop/desc/{%1}.htm").arg(i, 8, 16, QLatin1Char('0')));
        // Item 7 gives pic7a:1:0:|;pic7b:1:1:|;pic7c:2:2:|; while 图片1 and 图片2 name only the first
        // two.
        insert.addBindValue(QStringLiteral("pic%1a:1:0:|;pic%1b:1:1:|;pic%1c:2:2:|;").arg(i));
        insert.addBindValue(QStringLiteral("SKU-%1").arg(i));
        insert.addBindValue(QStringLiteral("pic%1a").arg(i));
        insert.addBindValue(QStringLiteral("pic%1b").arg(i));
        insert.exec();
    }
    dm.Adc().commit();
}

// Runs the step once and times it even when it throws; a StoreError is caught and shown as FAILED
// on the line, so the later steps still run.
template<typename Step> void measure(QTextStream &out, const char *name, int rows, Step step)
{
    QElapsedTimer timer;
    timer.start();
    QString err;
    bool ok = true;
    try {
        step();
    } catch (const StoreError &e) {
        ok = false;
        err = e.message();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // The rate divides the count passed in by the seconds, so the staging lines report on twice
    // the rows.
    out << QStringLiteral("%1 %2 rows in %3 s = %4 rows/s%5\n")
               .arg(QString::fromLatin1(name).leftJustified(34))
               .arg(rows)
               .arg(seconds, 0, 'f', 3)
               .arg(rows / seconds, 0, 'f', 0)
               .arg(ok ? QString() : QStringLiteral("  FAILED: ") + err);
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTemporaryDir home;
    AppHome::setDir(home.path());
    TDm dm;
    if (const StoreSetup setup = BootstrapStore(dm, AppHome::databaseFile()); !setup.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(setup.message));
        return 1;
    }
    QTextStream out(stdout);
    fillBabyData(dm, rows);
    // The category id as text, matching the cID of 1 given to every row.
    const QString one = QStringLiteral("1");
    measure(out, "CopyToCommonTable (Taobao4)", rows, [&] { CopyToCommonTable(dm, ShopFormat::Taobao4, one); });
    // A second copy of the same category, timed as the rebuild.
    measure(out, "CopyToCommonTable again (rebuild)", rows, [&] { CopyToCommonTable(dm, ShopFormat::Taobao4, one); });
    measure(out, "CopyFromCommonTable (Paipai)", rows, [&] { CopyFromCommonTable(dm, ShopFormat::Paipai, one); });
    measure(out, "CopyToCommonTable (Paipai)", rows, [&] { CopyToCommonTable(dm, ShopFormat::Paipai, one); });
    measure(out, "CopyFromCommonTable (Taobao4)", rows, [&] { CopyFromCommonTable(dm, ShopFormat::Taobao4, one); });
    // An export's staging: the rows go in under the run's own mark and out again.
    const qint64 mark = NewStagingMark();
    measure(out, "CopyBabyDataToStaging", 2 * rows, [&] { CopyBabyDataToStaging(dm, one, mark); });
    measure(out, "ClearStaging", 2 * rows, [&] { ClearStaging(dm, mark); });
    return 0;
}
