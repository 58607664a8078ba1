#pragma once

#include "core/content/PictureCopier.h"
#include "core/store/ShopFormat.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace shopcsv {

// What the column rules of one export need to know, given by the writer.
struct ExportRuleInputs
{
    ShopFormat format = ShopFormat::Common;
    bool exportPictures = false;
    // Common only: description files beside the CSV file instead of inline text.
    bool descriptionFiles = false;
    // The picture store ("images" in the home folder); may be empty when
    // pictures are not exported.
    QString pictureStoreFolder;
    // Receives the pictures; empty when pictures are not exported.
    QString targetFolder;
    // Receives description files; empty means the target folder. The writer
    // names the folder beside the CSV file here when pictures are not exported.
    QString descriptionFolder;

    QString descriptionTarget() const { return descriptionFolder.isEmpty() ? targetFolder : descriptionFolder; }
};

// The rule a column of an export follows; at most one per column.
enum class ExportColumnRule : std::uint8_t {
    None,
    TaobaoPictures, // 新图片: the listed pictures are copied as .tbi, the cell is kept
    PaipaiPicture, // 图片 ... 图片5: v.jpg is copied, the cell becomes "v.jpg"
    InlineDescription, // 宝贝描述, Common 商品描述: the description file's text, in quotes
    DescriptionFile, // Paipai 商品详情, Common 商品描述: the file is copied, the cell names it
    PaipaiVersion, // 版本: always "拍拍助理2013 [100]"
};

ExportColumnRule ExportRuleFor(const ExportRuleInputs &inputs, const QString &columnName);

// The rules of one export, looked up once per column so that a cell costs a
// switch. Pictures go through one PictureCopier: the copier given (shared by
// the files of a run), else one of its own.
class ExportColumnRules
{
public:
    ExportColumnRules(const ExportRuleInputs &inputs, const QStringList &columnNames, PictureCopier *copier = nullptr);
    ExportColumnRules(const ExportColumnRules &) = delete;
    ExportColumnRules &operator=(const ExportColumnRules &) = delete;

    const ExportRuleInputs &inputs() const { return m_inputs; }
    ExportColumnRule rule(qsizetype column) const;

    // Applies the rule of the column to one cell: cell holds the text the
    // writer formed and may be replaced. False, with the reason in error,
    // when a description cannot be read: the run ends.
    bool apply(qsizetype column, const QString &storedText, QString *cell, QString *error);

private:
    ExportRuleInputs m_inputs;
    std::vector<ExportColumnRule> m_rules;
    PictureCopier m_ownCopier;
    PictureCopier *m_copier;
};

// One cell without the per-column table; copies go through copier when given.
bool ApplyExportColumnRules(const ExportRuleInputs &inputs, const QString &columnName, const QString &storedText,
    QString *cell, QString *error, PictureCopier *copier = nullptr);

// A description file's text as one line of CSV text: its line breaks dropped
// and its double quotes doubled. A path that names nothing gives the empty
// text; a file that cannot be read gives the empty text and the reason.
QString ReadDescriptionText(const QString &path, QString *error);

} // namespace shopcsv
