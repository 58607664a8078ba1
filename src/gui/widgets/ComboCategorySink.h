#pragma once

#include "core/store/CategoryTree.h"

#include <QMetaType>

#include <optional>

class QComboBox;

Q_DECLARE_METATYPE(shopcsv::TObjCat)

namespace shopcsv {

// Fills a combo box with categories (FillCategoryCombo). Each entry carries
// its TObjCat as its data, so the combo box's item list owns the objects.
class ComboCategorySink final : public CategoryComboSink
{
public:
    explicit ComboCategorySink(QComboBox &combo);

    void beginUpdate() override;
    void endUpdate() override;
    void appendEntry(const QString &text, std::unique_ptr<TObjCat> object) override;

    // The object of an entry; nothing for an index out of range.
    static std::optional<TObjCat> objectAt(const QComboBox &combo, int index);

private:
    QComboBox &m_combo;
};

} // namespace shopcsv
