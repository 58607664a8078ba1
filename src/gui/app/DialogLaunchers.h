#pragma once

#include "core/store/ShopFormat.h"

#include <QStringList>

#include <functional>

class QDialog;

namespace shopcsv {

class TMainFrm;

// Makers of the dialogs that the window opens on demand. The code of each
// dialog registers its maker at start-up, so the window needs no change when
// one arrives. A maker returns a new dialog parented to the window.
struct DialogFactories
{
    using Factory = std::function<QDialog *(TMainFrm &window)>;
    // TImportDataFrm ("IMportDataFrm" or "ImportDataFrm"); it is given its
    // format through the property "Format" (a ShopFormat as int) before it is shown.
    Factory importDialog;
    Factory exportDialog; // TExportDataFrm, "ExportDataFrm"
    Factory setDbDialog; // TSetDBFrm, "SetDbfrm"
};

// The launchers of the import, export and database-settings dialogs: each
// finds an open dialog by its object name or makes one, shows it modally and
// frees it afterwards, also when an exception leaves the modal loop.
class DialogLaunchers
{
public:
    explicit DialogLaunchers(TMainFrm &window);

    DialogFactories &factories() { return m_factories; }

    void OpenImportDialog(ShopFormat format);
    void OpenExportDialog();
    // Rebuilds the category view when the dialog ends with OK.
    void OpenSetDbDialog();

    // An open dialog of the application with one of these object names.
    static QDialog *FindDialog(const QStringList &names);
    static QString ImportCaption(ShopFormat format);

private:
    QDialog *findOrMake(const QStringList &names, const DialogFactories::Factory &factory);
    // The message shown while a dialog's maker is not registered.
    void notAvailable();

    TMainFrm &m_window;
    DialogFactories m_factories;
};

} // namespace shopcsv
