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
class TMainFrm;
class UserPrompts;

namespace Ui {
class TImportDataFrm;
}

// The import dialog: one shop CSV file into a new or an existing category, or
// a folder tree scanned into the job list (ImFile, editable in the grid) and
// imported file by file, each into a category that mirrors the tree. After a
// successful import the new categories are shown in the main window's tree.
class TImportDataFrm : public QDialog
{
    Q_OBJECT
    // The format of the files, set by the window before the dialog is shown.
    // A Taobao 4 import may turn it into Taobao 5; the final steps turn it back.
    Q_PROPERTY(int Format READ formatCode WRITE setFormatCode)
public:
    explicit TImportDataFrm(TMainFrm &window);
    ~TImportDataFrm() override;

    ShopFormat format() const { return m_format; }
    int formatCode() const { return int(m_format); }
    void setFormatCode(int code) { m_format = ShopFormat(code); }
    // The category of the last single file or folder scan; 0 after creation.
    qint64 categoryId() const { return m_categoryId; }

    // Closing stores the settings; it is refused while an import runs.
    void done(int result) override;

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

    TMainFrm &m_window;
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
