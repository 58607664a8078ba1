// Fills a home folder with one category of many realistic Taobao items for the
// export benchmark: every item has a description file of about 3 KB in desc
// and three pictures drawn from a pool in images; the common rows and the
// Paipai rows are made by the store's own copies, as after an import and a
// first Paipai export.
//   bench_export_data HOME [ITEMS] [POOL]
// Prints the category id on stdout.
#include "core/config/AppHome.h"
#include "core/content/DescriptionFiles.h"
#include "core/store/CategoryStore.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/FormatCopies.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>
#include <cstring>

using namespace shopcsv;

namespace {

// Prints the message on standard error and gives 1, so main can hand it straight back as its exit
// status.
int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

// About 3 KB of markup and Chinese text, different for every item.
QString description(int item, QRandomGenerator &random)
{
    // Each paragraph picks one of these phrases at random, so descriptions differ in the order of
    // phrases and in the picture tags mixed in.
    static const QStringList phrases = {
        QStringLiteral("本店所有商品均为正品，支持专柜验货，假一赔十。"),
        QStringLiteral("面料柔软舒适，透气性好，适合春夏季节穿着。"),
        QStringLiteral("尺码标准，请参考尺码表选择合适的尺码，如有疑问请咨询客服。"),
        QStringLiteral("下单后48小时内发货，默认圆通快递，偏远地区请联系客服补邮费。"),
        QStringLiteral("收到商品后如有质量问题，七天内无理由退换货，来回运费由本店承担。"),
        QStringLiteral("颜色因显示器不同可能略有色差，请以实物为准，介意者慎拍。"),
    };
    QString text = QStringLiteral("<div style=\"font-family: 宋体; font-size: 14px\">\r\n<h2>商品 %1 详细说明</h2>\r\n")
                       .arg(item);
    // The loop stops at the first paragraph that takes the text to 1700 UTF-16 units or more, so
    // every description overshoots by at most one paragraph and one picture tag.
    while (text.size() < 1700) {
        text += QStringLiteral("<p><span style=\"color:#333333\">") + phrases.at(int(random.bounded(phrases.size())))
            + QStringLiteral("</span></p>\r\n");
        // bounded(4) gives 0 to 3, so about one paragraph in four is followed by a picture tag
        // with a host digit 0 to 3, an eight-hex-digit name and a height from 400 to 799.
        if (random.bounded(4) == 0)
            text += QStringLiteral("<p><img src=\"http://img.example.com/bao/uploaded/i%1/T1x%2.jpg\" "
                                   "width=\"750\" height=\"%3\" /></p>\r\n")
                        .arg(random.bounded(4))
                        .arg(random.generate(), 8, 16, QLatin1Char('0'))
                        .arg(400 + random.bounded(400));
    }
    return text + QStringLiteral("</div>");
}

bool writePool(const QString &folder, int pool, QRandomGenerator &random)
{
    QDir().mkpath(folder);
    for (int i = 0; i < pool; ++i) {
        // Each picture is 20000 to 39999 random bytes and not a decodable image.
        QByteArray bytes(20000 + int(random.bounded(20000)), Qt::Uninitialized);
        // Fills four bytes per random word; the last copy is cut short when the size is no
        // multiple of 4, e.g. 20001 bytes leaves one byte for the final word.
        for (qsizetype b = 0; b < bytes.size(); b += 4) {
            const quint32 word = random.generate();
            std::memcpy(bytes.data() + b, &word, size_t(std::min<qsizetype>(4, bytes.size() - b)));
        }
        // Names are padded to five digits, pic00000 to pic00999 for the default pool; the items
        // below pick names with the same padding but without .jpg.
        QFile file(folder + QStringLiteral("/pic%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // HOME is required; ITEMS defaults to 100000 and POOL to 1000, and toInt gives 0 for a word
    // that is no number.
    if (args.size() < 2)
        return fail(QStringLiteral("usage: bench_export_data HOME [ITEMS] [POOL]"));
    const int items = args.size() > 2 ? args.at(2).toInt() : 100000;
    const int pool = args.size() > 3 ? args.at(3).toInt() : 1000;
    QDir().mkpath(args.at(1));
    // AppHome must name HOME before the store is set up, because the database file and the images
    // folder are both taken from it.
    AppHome::setDir(QDir(args.at(1)).absolutePath());

    TDm dm;
    QString err;
    if (const StoreSetup setup = BootstrapStore(dm, AppHome::databaseFile()); !setup.ok)
        return fail(setup.message);
    // A fixed seed makes every run write the same descriptions, pictures and picture choices, so
    // timings compare on equal data.
    QRandomGenerator random(20120101);
    if (!writePool(AppHome::file(QStringLiteral("images")), pool, random))
        return fail(QStringLiteral("cannot write the picture pool"));

    // The returned id becomes the cID of every row below and, as text, the category the copies
    // work on.
    const qint64 category = AddCategory(dm, QStringLiteral("基准女装"), QString(), 0, TaobaoView, true);
    QSqlQuery insert(dm.Adc());
    insert.prepare(QStringLiteral(
        "insert into BabyData(宝贝名称, 宝贝类目, 店铺类目, 新旧程度, 省, 城市, 出售方式, 宝贝价格, 加价幅度, "
        "宝贝数量, "
        "有效期, 运费承担, 平邮, EMS, 快递, 付款方式, 发票, 保修, 自动重发, 放入仓库, 橱窗推荐, 开始时间, 宝贝描述, "
        "宝贝属性, 邮费模版ID, 会员打折, 修改时间, 新图片, 销售属性组合, 用户输入ID串, 用户输入名值对, 商家编码, "
        "图片1, 图片2, 图片3, cID, 选择) values(?, 50010850, ',1128,1131,', ?, '浙江', '杭州', 'b', ?, 0, ?, 7, ?, "
        "8, 20, 12.5, 2, 0, 0, 1, ?, 0, '2012-03-01 10:00:00', ?, ?, ?, 0, '2012-03-02 09:30:00', ?, ?, '', ?, ?, "
        "?, ?, ?, ?, -1)"));
    // All inserts share one transaction that is committed only after the last item; a failing item
    // returns before the commit.
    dm.Adc().transaction();
    for (int i = 0; i < items; ++i) {
        // Each description goes to its own file; the row stores the returned path, and an empty
        // path means failure with err set.
        const QString desc = WriteDescFile(description(i, random), &err);
        if (desc.isEmpty())
            return fail(err);
        QStringList pictures;
        // Three pool pictures are chosen independently, so one item may name the same picture
        // twice.
        for (int k = 0; k < 3; ++k)
            pictures << QStringLiteral("pic%1").arg(random.bounded(pool), 5, 10, QLatin1Char('0'));
        // Values bind to the placeholders in statement order, so adding, removing or moving one
        // shifts every later value into the wrong column; for item 5 they give 新旧程度 0, price 64.9,
        // quantity 15, 运费承担 1, 放入仓库 -2 and 邮费模版ID 1.
        insert.addBindValue(QStringLiteral("2012春装新款韩版修身显瘦雪纺连衣裙 \"\"爆款\"\" 第%1号").arg(i));
        insert.addBindValue(i % 3 == 0 ? 1 : 0);
        insert.addBindValue(59.9 + i % 200);
        insert.addBindValue(10 + i % 90);
        insert.addBindValue(i % 2 ? 1 : 2);
        insert.addBindValue(i % 5 == 0 ? -2 : 0);
        insert.addBindValue(desc);
        insert.addBindValue(QStringLiteral("1627207:28320;1627207:28326;20509:28314;20509:28315;20509:28316;"));
        insert.addBindValue(i % 2);
        insert.addBindValue(
            QStringLiteral("%1:1:0:|;%2:1:1:|;%3:1:2:|;").arg(pictures.at(0), pictures.at(1), pictures.at(2)));
        insert.addBindValue(QStringLiteral("59.90:100::1627207:28320;20509:28314;59.90:100::1627207:28326;"
                                           "20509:28315;"));
        insert.addBindValue(QStringLiteral("款号,颜色分类"));
        // 商家编码 is zero-padded to six digits, e.g. SKU-000042 for item 42.
        insert.addBindValue(QStringLiteral("SKU-%1").arg(i, 6, 10, QLatin1Char('0')));
        insert.addBindValue(pictures.at(0));
        insert.addBindValue(pictures.at(1));
        insert.addBindValue(pictures.at(2));
        insert.addBindValue(category);
        if (!insert.exec())
            return fail(TDm::errorText(insert.lastError()));
    }
    // The copies below read the committed rows of this category.
    dm.Adc().commit();
    const QString id = QString::number(category);
    try {
        // The Paipai rows are made from the common rows, so the common copy must come first; a
        // StoreError from either ends with exit 1 and no id printed.
        CopyToCommonTable(dm, ShopFormat::Taobao4, id);
        CopyFromCommonTable(dm, ShopFormat::Paipai, id);
    } catch (const StoreError &e) {
        return fail(e.message());
    }
    // Only the id goes to standard output, so a script can capture it; all errors went to standard
    // error.
    std::printf("%lld\n", static_cast<long long>(category));
    return 0;
}
