/*
 * Finds or makes the import, export and database-settings dialogs and runs them modally. Each Open
 * method calls findOrMake. It first looks among the application's top-level widgets for a dialog
 * with one of the given object names, and only then calls the registered factory. Without a
 * factory it shows a notice and returns null. A dialog that was found already open is also owned
 * for the length of exec and deleted afterwards, the same as a new one.
 */
#include "gui/app/DialogLaunchers.h"

#include "gui/app/TMainFrm.h"
#include "gui/dialogs/UserPrompts.h"

#include <QApplication>
#include <QDialog>

#include <memory>

namespace shopcsv {

namespace {

// Shows the dialog modally and frees it on every path.
int runModal(QDialog *dialog)
{
    // Ownership is taken before exec, so the dialog is deleted when exec returns and also when an
    // exception unwinds out of it.
    std::unique_ptr<QDialog> owner(dialog);
    return dialog->exec();
}

} // namespace

DialogLaunchers::DialogLaunchers(TMainFrm &window)
    : m_window(window)
{ }

QDialog *DialogLaunchers::FindDialog(const QStringList &names)
{
    // Only top-level widgets are searched, and the first dialog in that list whose object name
    // matches is returned.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && names.contains(dialog->objectName()))
            return dialog;
    }
    return nullptr;
}

QString DialogLaunchers::ImportCaption(ShopFormat format)
{
    // Every format other than Paipai gets the Taobao caption.
    return format == ShopFormat::Paipai ? QStringLiteral("导入数据选项—>请选择拍拍助理CSV文件(目录)导入")
                                        : QStringLiteral("导入数据选项—>请选择淘宝助理CSV文件(目录)导入");
}

QDialog *DialogLaunchers::findOrMake(const QStringList &names, const DialogFactories::Factory &factory)
{
    // An open dialog is reused, so a second copy is never made.
    if (QDialog *open = FindDialog(names))
        return open;
    // A factory that was never registered is an empty std::function, which tests false here.
    if (!factory) {
        notAvailable();
        return nullptr;
    }
    return factory(m_window);
}

void DialogLaunchers::OpenImportDialog(ShopFormat format)
{
    QDialog *dialog
        = findOrMake({ QStringLiteral("IMportDataFrm"), QStringLiteral("ImportDataFrm") }, m_factories.importDialog);
    if (!dialog)
        return;
    // The format is set before runModal, so the dialog can read it before it is shown.
    dialog->setProperty("Format", int(format));
    dialog->setWindowTitle(ImportCaption(format));
    runModal(dialog);
}

void DialogLaunchers::OpenExportDialog()
{
    if (QDialog *dialog = findOrMake({ QStringLiteral("ExportDataFrm") }, m_factories.exportDialog))
        runModal(dialog);
}

void DialogLaunchers::OpenSetDbDialog()
{
    // Here the unique_ptr is held directly because exec's result decides what follows. A null
    // dialog skips exec and is still freed at scope end.
    std::unique_ptr<QDialog> dialog(findOrMake({ QStringLiteral("SetDbfrm") }, m_factories.setDbDialog));
    if (dialog && dialog->exec() == QDialog::Accepted)
        m_window.LoadCategoryView();
}

void DialogLaunchers::notAvailable()
{
    m_window.prompts().information(&m_window, m_window.windowTitle(), QStringLiteral("该功能暂不可用。"));
}

} // namespace shopcsv
