#include "core/import/ImportCsvFile.h"

#include "core/config/FaultPoint.h"
#include "core/config/ProgressSink.h"
#include "core/content/PictureCopier.h"
#include "core/import/RowBuilder.h"
#include "core/import/ShopCsvReader.h"
#include "core/store/FormatCopies.h"
#include "core/store/ItemRowInsert.h"
#include "core/store/ShopFormat.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace shopcsv {

namespace {

// Rows are committed in batches: fast, and a failure keeps what was stored.
constexpr int RowsPerTransaction = 4000;

// Rows that may wait between the two sides: the reading side runs ahead by
// this much at most, so memory stays flat however long the file is.
constexpr qsizetype RowsInFlight = 512;

void removeFiles(const QStringList &files)
{
    for (const QString &file : files)
        QFile::remove(file);
}

// What the reading side hands over after a line: the row that became
// complete (if any) and the progress to show after it.
struct Handed
{
    ReadyRow row; // no values: none
    qint64 record = 0; // the row's own record: the number a failure of its descriptions shows
    qint64 recordsStarted = 0; // the reader's count: the number a failure of the row shows
    qint64 progress = 0; // the position to report after the row; 0: none
};

// How the reading side ended.
struct ReadEnd
{
    enum class Kind { Reading, Done, ReaderFailed, RowFailed };
    Kind kind = Kind::Reading;
    QString message; // the reader's message, or the whole row failure message
    qint64 recordsStarted = 0;
};

// Hands rows from one thread to the next, in order: from the one that reads
// the file (and copies the pictures) to the one that writes the description
// files, and from there to the one that stores the rows. Rows go over in
// small groups: a hand-over costs the two threads a wake-up each.
class RowChannel
{
public:
    // Handing side: false when the taking side takes no more rows (the row
    // stays with those it did not take).
    bool put(Handed &&item)
    {
        if (m_outgoing.isEmpty())
            m_since = std::chrono::steady_clock::now();
        m_outgoing.append(std::move(item));
        if (m_outgoing.size() < RowsPerHandOver && std::chrono::steady_clock::now() - m_since < HandOverDelay)
            return !stopped();
        return handOver();
    }

    void end(ReadEnd end)
    {
        handOver();
        std::lock_guard lock(m_mutex);
        m_end = std::move(end);
        m_forTaker.notify_one();
    }

    bool stopped() const { return m_stopFlag.load(std::memory_order_relaxed); }

    // Taking side: the rows handed so far, waiting for some; false once the
    // handing side has ended and every row is taken (*end tells how), or
    // once the channel is stopped (the rows stay for leftOver).
    bool take(QList<Handed> *items, ReadEnd *end)
    {
        std::unique_lock lock(m_mutex);
        m_forTaker.wait(lock, [&] { return m_stopped || !m_items.isEmpty() || m_end.kind != ReadEnd::Kind::Reading; });
        if (m_stopped)
            return false;
        items->swap(m_items);
        m_forPutter.notify_one();
        if (!items->isEmpty() || m_end.kind == ReadEnd::Kind::Reading)
            return true;
        *end = m_end;
        return false;
    }

    // The taking side gives up: the handing side stops at its next row.
    void stop()
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_stopFlag.store(true, std::memory_order_relaxed);
        m_forPutter.notify_one();
        m_forTaker.notify_one();
    }

    // The rows not taken, once the handing side has ended: also those it
    // had not handed over yet.
    QList<Handed> leftOver()
    {
        std::lock_guard lock(m_mutex);
        m_items.append(std::move(m_outgoing));
        m_outgoing.clear();
        return std::exchange(m_items, {});
    }

private:
    static constexpr qsizetype RowsPerHandOver = 64;
    // The window's progress moves on even while rows come slowly.
    static constexpr std::chrono::milliseconds HandOverDelay { 50 };

    bool handOver()
    {
        if (m_outgoing.isEmpty())
            return !stopped();
        std::unique_lock lock(m_mutex);
        m_forPutter.wait(lock, [&] { return m_stopped || m_items.size() < RowsInFlight; });
        m_items.append(std::move(m_outgoing));
        m_outgoing.clear();
        if (m_stopped)
            return false;
        m_forTaker.notify_one();
        return true;
    }

    std::mutex m_mutex;
    std::condition_variable m_forTaker;
    std::condition_variable m_forPutter;
    QList<Handed> m_items;
    ReadEnd m_end;
    bool m_stopped = false;
    std::atomic<bool> m_stopFlag = false;
    // The reading side's rows not handed over yet, and since when the first waits.
    QList<Handed> m_outgoing;
    std::chrono::steady_clock::time_point m_since;
};

// The reading side: the file's lines into rows, as ImportCsvFile stored them
// one after another. A row is handed once the next record begins (or the
// file ends), with the progress of the line that completed it.
void readRows(ShopCsvReader &reader, RowBuilder &builder, RowChannel &channel, const QString &filePath)
{
    std::optional<ReadyRow> done;
    qint64 doneRecord = 0;
    qint64 rowRecord = 0; // the record of the row being assembled
    const auto hand = [&](qint64 progress) {
        if (!done && progress == 0)
            return true;
        Handed item { done ? std::move(*done) : ReadyRow(), doneRecord, reader.recordsStarted(), progress };
        done.reset();
        if (channel.put(std::move(item)))
            return true;
        builder.discardRow();
        return false;
    };
    const auto failed = [&](ReadEnd::Kind kind, const QString &message) {
        builder.discardRow();
        // The complete record before the failing one is kept, as when a later record is refused.
        if (hand(0))
            channel.end({ kind, message, reader.recordsStarted() });
        reader.close();
    };
    try {
        ShopCsvLine line;
        QString error;
        qint64 reported = 0;
        for (;;) {
            if (channel.stopped()) {
                builder.discardRow();
                reader.close();
                return;
            }
            const ShopCsvReader::Next next = reader.next(&line, &error);
            if (next == ShopCsvReader::Next::Failed) {
                if (reader.nextLineStartsRecord()) {
                    done = builder.takeRow();
                    doneRecord = rowRecord;
                }
                failed(ReadEnd::Kind::ReaderFailed, error);
                return;
            }
            if (next == ShopCsvReader::Next::End)
                break;
            if (line.startsRecord) {
                done = builder.startRow();
                doneRecord = rowRecord;
                rowRecord = reader.recordsStarted();
            }
            for (const ShopCsvValue &value : std::as_const(line.values))
                builder.setValue(value.column, value.text);
            const qint64 progress = reader.recordsStarted() != reported ? reader.recordsStarted() : 0;
            if (progress != 0)
                reported = progress;
            if (!hand(progress))
                return;
        }
        done = builder.finish();
        doneRecord = rowRecord;
        if (hand(0))
            channel.end({ ReadEnd::Kind::Done, QString(), reader.recordsStarted() });
    } catch (const StoreError &e) {
        failed(
            ReadEnd::Kind::RowFailed, ShopCsvReader::rowFailureMessage(filePath, reader.recordsStarted(), e.message()));
    } catch (const std::exception &e) {
        failed(ReadEnd::Kind::RowFailed,
            ShopCsvReader::rowFailureMessage(filePath, reader.recordsStarted(), QString::fromLocal8Bit(e.what())));
    }
}

// The middle side: the description files of the rows written, on the way
// from the reading side to the storing side. A row whose files cannot be
// written ends the import as a failing value of it would: the rows before
// it are stored, it and the later ones are not.
void writeDescriptionFiles(RowChannel &read, RowChannel &written, const QString &filePath)
{
    QList<Handed> items;
    ReadEnd end;
    for (bool more = true; more;) {
        more = read.take(&items, &end);
        for (qsizetype i = 0; i < items.size(); ++i) {
            Handed &item = items[i];
            QString failure;
            try {
                if (!item.row.values.isEmpty())
                    WriteDescriptions(item.row);
            } catch (const StoreError &e) {
                failure = e.message();
            } catch (const std::exception &e) {
                failure = QString::fromLocal8Bit(e.what());
            }
            if (failure.isEmpty() && written.put(std::move(item)))
                continue;
            for (qsizetype later = i + 1; later < items.size(); ++later)
                removeFiles(items.at(later).row.files);
            read.stop();
            if (!failure.isEmpty()) {
                removeFiles(item.row.files);
                written.end({ ReadEnd::Kind::RowFailed,
                    ShopCsvReader::rowFailureMessage(filePath, item.record, failure), item.recordsStarted });
            }
            return;
        }
        items.clear();
    }
    written.end(std::move(end));
}

// The reading and the writing side's threads, stopped and joined on every
// way out.
class ReadingThreads
{
public:
    ReadingThreads(ShopCsvReader &reader, RowBuilder &builder, const QString &filePath)
        : m_reading([this, &reader, &builder, filePath] { readRows(reader, builder, m_read, filePath); })
        , m_writing([this, filePath] { writeDescriptionFiles(m_read, m_written, filePath); })
    { }

    ~ReadingThreads() { stop(); }

    // The rows ready to be stored.
    RowChannel &rows() { return m_written; }

    // Waits for both sides to end by themselves.
    void join()
    {
        if (m_writing.joinable())
            m_writing.join();
        if (m_reading.joinable())
            m_reading.join();
    }

    // Stops both sides; the rows they handed and nobody took are not
    // stored: their description files go.
    void stop()
    {
        m_written.stop();
        m_read.stop();
        join();
        for (RowChannel *channel : { &m_read, &m_written }) {
            for (const Handed &item : channel->leftOver())
                removeFiles(item.row.files);
        }
    }

private:
    RowChannel m_read;
    RowChannel m_written;
    std::thread m_reading;
    std::thread m_writing;
};

// The storing side: rows through one prepared insert in batched
// transactions. The rows of a batch carry the ids of their common rows where
// the engine lets the import hand them out.
class RowStore
{
public:
    RowStore(TDm &dm, const RowShape &shape, ProgressSink *waiting)
        : m_dm(dm)
        , m_insert(dm, shape.storedTable, shape.storedColumns)
        , m_idColumn(shape.storedCommonIdColumn)
        , m_waiting(waiting)
    { }

    ~RowStore()
    {
        if (!m_inTransaction)
            return;
        try {
            m_insert.flush();
            takeIds();
            m_dm.commitWrite();
        } catch (const StoreError &) {
            m_dm.rollbackWrite();
        }
    }

    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    // Stores a row, read while the reader was at record; throws StoreError.
    // A row that is not stored takes its description files with it.
    void store(ReadyRow &row, qint64 record)
    {
        try {
            if (!m_inTransaction) {
                m_dm.beginWrite(m_waiting);
                m_inTransaction = true;
                m_rowsInTransaction = 0;
                m_lastId = 0;
                m_nextId = m_idColumn >= 0 ? FirstFreeCommonId(m_dm) : 0;
            }
        } catch (const StoreError &) {
            removeFiles(row.files);
            throw;
        }
        if (m_nextId > 0)
            row.values[m_idColumn] = m_nextId;
        m_batchFiles.append(row.files);
        m_batchRecords.append(record);
        try {
            ++m_rowsGiven;
            m_insert.insert(row.values);
        } catch (const RowRefusedError &e) {
            refused(e.row());
            throw;
        } catch (const StoreError &) {
            refused(m_rowsGiven - 1);
            throw;
        }
        if (m_nextId > 0)
            m_lastId = m_nextId++;
        if (++m_rowsInTransaction >= RowsPerTransaction)
            commit();
    }

    // Commits the rows stored since the last commit. A row refused only now
    // (the insert may hold rows back): the rows before it are committed, and
    // then its failure thrown.
    void commit()
    {
        if (!m_inTransaction)
            return;
        m_inTransaction = false;
        std::optional<QString> refusal;
        try {
            try {
                try {
                    m_insert.flush();
                } catch (const RowRefusedError &e) {
                    refused(e.row());
                    refusal = e.message();
                }
                takeIds();
            } catch (const StoreError &) {
                m_dm.rollbackWrite();
                throw;
            }
            m_dm.commitWrite();
        } catch (const StoreError &) {
            // The batch is rolled back: its description files name no row.
            for (const QStringList &files : std::as_const(m_batchFiles))
                removeFiles(files);
            clearBatch();
            throw;
        }
        clearBatch();
        if (refusal)
            throw StoreError(*refusal);
        FaultPoint("import-batch-committed");
    }

    // The record a refused row was read at; none when no row was refused.
    std::optional<qint64> failedRecord() const { return m_failedRecord; }

private:
    void takeIds()
    {
        if (m_lastId > 0)
            TakeCommonIds(m_dm, m_lastId);
    }

    // The refused row (its place among all rows given) and those after it
    // are not kept: their description files go.
    void refused(qint64 row)
    {
        const qsizetype at = qsizetype(std::clamp<qint64>(row - m_batchStart, 0, m_batchFiles.size()));
        if (at < m_batchRecords.size())
            m_failedRecord = m_batchRecords.at(at);
        for (qsizetype i = at; i < m_batchFiles.size(); ++i)
            removeFiles(m_batchFiles.at(i));
        m_batchFiles.resize(at);
        m_batchRecords.resize(at);
    }

    void clearBatch()
    {
        m_batchFiles.clear();
        m_batchRecords.clear();
        m_batchStart = m_rowsGiven;
    }

    TDm &m_dm;
    ItemRowInsert m_insert;
    int m_idColumn;
    ProgressSink *m_waiting;
    bool m_inTransaction = false;
    int m_rowsInTransaction = 0;
    qint64 m_nextId = 0;
    qint64 m_lastId = 0;
    // The description files of each row stored since the last commit
    // (removed when their rows are not kept), and the record each was read at.
    QList<QStringList> m_batchFiles;
    QList<qint64> m_batchRecords;
    qint64 m_rowsGiven = 0; // rows given to the insert
    qint64 m_batchStart = 0; // the place of the batch's first row among them
    std::optional<qint64> m_failedRecord;
};

class ProgressReport
{
public:
    explicit ProgressReport(ProgressSink *sink)
        : m_sink(sink)
    {
        if (m_sink) {
            m_sink->setMaximum(m_maximum);
            m_sink->setPosition(0);
        }
    }

    void line(qint64 recordsStarted)
    {
        if (!m_sink)
            return;
        if (recordsStarted == m_position)
            return;
        m_position = recordsStarted;
        if (m_position >= m_maximum) {
            m_maximum += 1000;
            m_sink->setMaximum(m_maximum);
        }
        m_sink->setPosition(m_position);
        m_sink->setText(QStringLiteral("当前/总数：") + QString::number(m_position) + QLatin1Char('/')
            + QString::number(m_maximum));
    }

private:
    ProgressSink *m_sink;
    qint64 m_maximum = 1000;
    qint64 m_position = 0;
};

// The formats whose rows get common rows at the end of the import.
bool getsCommonRows(ShopFormat format)
{
    return format == ShopFormat::Taobao4 || format == ShopFormat::Taobao5 || format == ShopFormat::Paipai;
}

} // namespace

QStringList ImportColumnsOf(ShopFormat format, bool lacksMarketPrice)
{
    QStringList columns = ColumnsOfKind(format, false);
    if (format == ShopFormat::Paipai && lacksMarketPrice)
        columns.removeOne(QStringLiteral("市场价格"));
    return columns;
}

ImportOutcome ImportCsvFile(TDm &dm, const QString &filePath, qint64 categoryId, ShopFormat format,
    ProgressSink *progress, const PictureImport &pictures, PictureCopier *copier)
{
    ProgressReport report(progress);
    ShopCsvReader reader;
    QString error;
    if (!reader.open(filePath, format, &error))
        return ImportOutcome::failed(error, reader.format(), { categoryId });
    const ShopFormat fileFormat = reader.format();
    const auto failed = [&](const QString &message) {
        reader.close();
        return ImportOutcome::failed(message, fileFormat, { categoryId });
    };

    std::optional<RowShape> shape;
    std::optional<RowStore> store;
    try {
        shape.emplace(fileFormat, reader.lacksMarketPrice(), getsCommonRows(fileFormat));
        store.emplace(dm, *shape, progress);
    } catch (const StoreError &e) {
        return failed(ShopCsvReader::rowFailureMessage(filePath, reader.recordsStarted(), e.message()));
    }

    // The file is read and its pictures copied on a thread of its own, its
    // descriptions written on another, while this one stores the rows.
    PictureCopier ownCopier;
    RowBuilder builder(*shape, filePath, categoryId, pictures, copier ? *copier : ownCopier);
    ReadingThreads reading(reader, builder, filePath);
    RowChannel &channel = reading.rows();
    QList<Handed> items;
    ReadEnd end;
    qint64 storing = 0;
    try {
        for (bool more = true; more;) {
            more = channel.take(&items, &end);
            for (qsizetype i = 0; i < items.size(); ++i) {
                Handed &item = items[i];
                if (!item.row.values.isEmpty()) {
                    storing = item.recordsStarted;
                    try {
                        store->store(item.row, storing);
                    } catch (const StoreError &) {
                        for (qsizetype later = i + 1; later < items.size(); ++later)
                            removeFiles(items.at(later).row.files);
                        throw;
                    }
                }
                if (item.progress > 0)
                    report.line(item.progress);
            }
            items.clear();
        }
    } catch (const StoreError &e) {
        const QString message
            = ShopCsvReader::rowFailureMessage(filePath, store->failedRecord().value_or(storing), e.message());
        reading.stop();
        // The rows stored before stay stored.
        try {
            store->commit();
        } catch (const StoreError &) { }
        return failed(message);
    }
    reading.join();

    // The rows stored before a failure stay stored. A failing row's own
    // message wins over a failing commit; the reader's does not.
    if (end.kind == ReadEnd::Kind::RowFailed) {
        try {
            store->commit();
        } catch (const StoreError &) { }
        return failed(end.message);
    }
    try {
        store->commit();
    } catch (const StoreError &e) {
        return failed(ShopCsvReader::rowFailureMessage(
            filePath, store->failedRecord().value_or(end.recordsStarted), e.message()));
    }
    if (end.kind != ReadEnd::Kind::Done)
        return failed(end.message);
    reader.close();
    return ImportOutcome::done(fileFormat, { categoryId });
}

} // namespace shopcsv
