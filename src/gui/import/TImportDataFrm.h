#pragma once

#include "core/import/ImportRun.h"
#include "core/store/ShopFormat.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;

namespace shopcsv {

class JobGridModel;
class Settings;
class TDm;
class UserPrompts;

namespace Ui {
class TImportDataFrm;
}

// The import dialog: one shop CSV file into a new or an existing category, or
// a folder tree scanned into the job list (ImFile, editable in the grid) and
// imported file by file, each into a category that mirrors the tree. A
// successful import tells which categories it filled (imported), so that the
// window shows them.
class TImportDataFrm : public QDialog
{
    Q_OBJECT
    // The format of the files, set by the window before the dialog is shown.
    // A Taobao 4 import may turn it into Taobao 5; the final steps turn it back.
    Q_PROPERTY(int Format READ formatCode WRITE setFormatCode)
public:
    TImportDataFrm(TDm &dm, Settings &settings, UserPrompts &prompts, QWidget *parent = nullptr);
    ~TImportDataFrm() override;

    ShopFormat format() const { return m_format; }
    int formatCode() const { return int(m_format); }
    void setFormatCode(int code) { m_format = ShopFormat(code); }
    // The category of the last single file or folder scan; 0 after creation.
    qint64 categoryId() const { return m_categoryId; }

    // Closing stores the settings; it is refused while an import runs.
    void done(int result) override;

signals:
    // An import succeeded: the categories it filled and made visible, the one
    // to select first. Emitted before the dialog says so and closes.
    void imported(const QList<qint64> &categories);

private:
    void FormCreate();
    void FormClose();
    void applySettings();
    void storeSettings();
    void fillCategoryCombos();
    void updateEnabling();
    void layoutGrid();
    // The checked item of RgImDir_Range.
    int rangeIndex() const;

    void browseFile();
    void browseFolder(QLineEdit *edit);

    void cxButton1Click(); // import
    void cxButton3Click(); // scan the folder into the job list
    void cxButton4Click(); // clear the job list

    // The first page's choices.
    ImportFileRequest fileRequest() const;
    bool checkSingleFile();
    ImportOutcome importSingleFile();
    ImportOutcome importJobList();
    void requeryJobs();

    void showFailure(const QString &operation, const QString &reason);
    // The id of the chosen entry of a category combo, 0 for none.
    static qint64 chosenCategory(const QComboBox &combo);

    TDm &m_dm;
    Settings &m_settings;
    UserPrompts &m_prompts;
    std::unique_ptr<Ui::TImportDataFrm> ui;
    JobGridModel *m_jobs = nullptr;
    ShopFormat m_format = ShopFormat::Taobao4;
    qint64 m_categoryId = 0;
    bool m_running = false;
};

} // namespace shopcsv
