/*
 * Adapts a combo box to the store's category-combo sink: each entry is appended with a copy of its
 * TObjCat as item data, and objectAt reads such a copy back by index.
 */
#include "gui/widgets/ComboCategorySink.h"

#include <QComboBox>

namespace shopcsv {

ComboCategorySink::ComboCategorySink(QComboBox &combo)
    : m_combo(combo)
{ }

void ComboCategorySink::beginUpdate()
{
    m_combo.setUpdatesEnabled(false);
}

void ComboCategorySink::endUpdate()
{
    m_combo.setUpdatesEnabled(true);
}

void ComboCategorySink::appendEntry(const QString &text, std::unique_ptr<TObjCat> object)
{
    // The object is copied into the QVariant; the unique_ptr frees the original when the call
    // returns.
    m_combo.addItem(text, QVariant::fromValue(*object));
}

std::optional<TObjCat> ComboCategorySink::objectAt(const QComboBox &combo, int index)
{
    if (index < 0 || index >= combo.count())
        return std::nullopt;
    const QVariant data = combo.itemData(index);
    if (!data.canConvert<TObjCat>())
        return std::nullopt;
    return data.value<TObjCat>();
}

} // namespace shopcsv
