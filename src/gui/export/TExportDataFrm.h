#pragma once

#include "core/export/SingleExport.h"
#include "core/store/CategoryStore.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLineEdit;
class QTreeWidgetItem;

namespace shopcsv {

class JobGridModel;
class Settings;
class TDm;
class UserPrompts;

namespace Ui {
class TExportDataFrm;
}

// The export dialog: one category into one file (page "导出单个分类"), or the
// categories of a list, each into a file of its own below a folder, following
// the job list in ExFile (page "导出多个分类"). Its choices live in the export
// group of the settings, read when it opens and written when it closes.
class TExportDataFrm : public QDialog
{
    Q_OBJECT
public:
    // selectedCategory: the category selected in the main window, if any.
    TExportDataFrm(TDm &dm, Settings &settings, UserPrompts &prompts, std::optional<qint64> selectedCategory,
        QWidget *parent = nullptr);
    ~TExportDataFrm() override;

    // The list "需要导出的分类", top to bottom.
    QList<TCategory> ExportCategories() const;

    // Stores the controls into the export group; refused while a run goes on.
    void done(int result) override;

private:
    void FormCreate();
    void ApplySettings();
    void StoreSettings();
    void UpdateDependentControls();
    void UpdateGivenFolder();
    void layoutGrid();

    void btnExFileBrowse();
    void browseFolder(QLineEdit *field);

    void btnAddCatClick();
    void btnDelCatClick();
    void appendListEntry(const TCategory &category, const QTreeWidgetItem &node);

    void cxButton3Click(); // builds the job list
    void cxButton4Click(); // empties it
    void cxButton1Click(); // exports
    void ExportSingle();
    // The first page's choices.
    SingleExportRequest singleRequest(qint64 categoryId) const;
    // The yes/no/cancel question about the file that exists.
    ExistingFileChoice askExistingSingleFile();
    void ExportMany();
    void askToOpenFolder(const QString &file);
    // Keeps the user's input away from the dialog while a run pumps events.
    void setRunning(bool running);

    TDm &m_dm;
    Settings &m_settings;
    UserPrompts &m_prompts;
    std::optional<qint64> m_selectedCategory;
    std::unique_ptr<Ui::TExportDataFrm> ui;
    JobGridModel *m_jobs = nullptr;
    bool m_treeReady = true;
    bool m_running = false;
};

} // namespace shopcsv
