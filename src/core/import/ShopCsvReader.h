#pragma once

#include "core/store/ShopFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

#include <memory>
#include <optional>

class QFile;
class QIODevice;

namespace shopcsv {

// One raw value of a physical line, quotes as they stand in the file.
struct ShopCsvValue
{
    // Position in the format's column list, from 0; for a Paipai file that lacks
    // 市场价格 the list without that column.
    int column = 0;
    // Points into the reader's buffer: valid until the next call of next(), open() or close().
    QStringView text;
};

struct ShopCsvLine
{
    bool startsRecord = false;
    QList<ShopCsvValue> values;
};

// The format whose program wrote the file on the device (ShopCsvReader::detectFormat).
std::optional<ShopFormat> DetectShopFormat(QIODevice &device);

// Streams one shop assistant CSV file (TAB-separated) as physical lines, each split
// into values tagged with their column. Holds one chunk plus the current line at a
// time, and looks at every character a fixed number of times, however long a quoted
// value runs.
//
// The assistants write UTF-16LE with the byte-order mark FF FE. Files of other
// listing tools are read too: UTF-16BE (FE FF) and UTF-8 (EF BB BF), and UTF-8
// without a mark when its first line is valid UTF-8 and is a version line or a
// caption line with 宝贝名称 or 商品名称. Anything else is refused.
class ShopCsvReader
{
public:
    enum class Next { Line, End, Failed };

    // Bytes read at a time; the line break and the header come from the first chunk.
    static constexpr qsizetype ChunkBytes = 50000;

    // The format whose program wrote the file, told by its caption line as
    // open() reads it in any encoding: the title caption that stands first
    // (宝贝名称 Taobao4, 商品名称 Paipai), or a Taobao 5 key line. None when
    // the device cannot be read, open() would refuse its encoding, or nothing
    // tells. Reads the first chunk; a device it opened is closed again.
    static std::optional<ShopFormat> detectFormat(QIODevice &device);

    ShopCsvReader();
    ~ShopCsvReader();
    ShopCsvReader(const ShopCsvReader &) = delete;
    ShopCsvReader &operator=(const ShopCsvReader &) = delete;

    // Opens the file, checks the byte-order mark and reads the header lines. A Taobao
    // file with a version line turns format() into Taobao5, also when opening fails
    // afterwards; the caller keeps that value for the files that follow. On failure
    // error receives the message to show and the reader is closed.
    bool open(const QString &path, ShopFormat format, QString *error);
    // The same on a device the caller owns; it is opened for reading when it is not
    // open yet, and closed again by the reader only in that case. The device must
    // deliver its bytes when asked (a file or a buffer): a read of 0 bytes ends it.
    bool open(QIODevice *device, const QString &pathForMessages, ShopFormat format, QString *error);

    // The next physical line into line (its values are views, see ShopCsvValue).
    // End and Failed close the reader; on Failed error receives the row failure message.
    // A file that ends inside a quoted value fails, naming the line where the value began.
    Next next(ShopCsvLine *line, QString *error);
    // Releases the file; the figures below stay readable until the next open().
    void close();

    // The format the file turned out to be (see open); kept after a failure.
    ShopFormat format() const { return m_format; }
    int columnCount() const { return m_columnCount; }
    bool lacksLightningDelivery() const { return m_lacksLightning; }
    bool lacksMarketPrice() const { return m_lacksMarketPrice; }
    // Records begun so far: the number after "出错行号：" and the progress position.
    qint64 recordsStarted() const { return m_recordsStarted; }
    // Whether the next line begins a record (the current one has all its columns).
    bool nextLineStartsRecord() const { return m_recordsStarted == 0 || m_column >= m_columnCount; }
    QString path() const { return m_path; }

    // The message of a failure while reading or storing a file's rows.
    static QString rowFailureMessage(const QString &path, qint64 recordsStarted, const QString &message);
    // The assistant program that makes files of the format, as the messages name it.
    static QString programNameOf(ShopFormat format);

private:
    enum class State { Closed, Reading, End, Failed };
    enum class Encoding { Utf16LE, Utf16BE, Utf8 };

    bool start(QString *error);
    bool readFirstChunk(ShopFormat format, QString *error);
    void decode(qsizetype bytes);
    class HeaderLines;
    bool readHeader(QString *error);
    bool readTaobaoCaptions(HeaderLines &lines, QString &caption, QString *error);
    bool readPaipaiCaptions(QString &caption, QString *error);
    qint64 readUpTo(char *data, qint64 size);
    bool readChunk();
    void compact();
    bool findLineBreak(qsizetype *end, qsizetype *breakLength);
    qint64 openQuoteLine() const;
    void splitLine(QStringView text, ShopCsvLine *line);
    Next fail(const QString &message, QString *error);
    void release();
    void reset();

    std::unique_ptr<QFile> m_ownFile;
    QIODevice *m_device = nullptr;
    bool m_openedDevice = false;
    QString m_path;
    State m_state = State::Closed;
    QString m_failure;

    ShopFormat m_format = ShopFormat::Taobao4;
    int m_columnCount = 1;
    bool m_lacksLightning = false;
    bool m_lacksMarketPrice = false;
    bool m_taobao5 = false;
    int m_warrantyColumn = -1; // 保修, skipped over by two when 闪电发货 is missing
    int m_stopColumn = -1; // the last column read; -1 when the file has none

    QString m_lineBreak;
    Encoding m_encoding = Encoding::Utf16LE;
    QStringDecoder m_utf8 { QStringDecoder::Utf8 }; // keeps a character cut by a chunk's end for the next one
    QByteArray m_raw; // one chunk of bytes; a UTF-16 byte left over from an odd read stays at its front
    qsizetype m_carry = 0;
    bool m_atEnd = false;
    QString m_text; // decoded text; the current line starts at m_lineStart
    qsizetype m_lineStart = 0;
    qsizetype m_scan = 0; // where the search for the line break goes on
    bool m_oddQuotes = false; // parity of the double quotes from m_lineStart to m_scan
    qint64 m_quotedBreaks = 0; // line breaks inside quotes from m_lineStart to m_scan
    qint64 m_physicalLine = 1; // the file's line (from 1) at m_lineStart

    qint64 m_recordsStarted = 0;
    int m_column = 0;
};

} // namespace shopcsv
