/*
 * Imports product data from CSV: either one file into a new or existing category, or a folder
 * scanned into a stored job list that the grid shows and that is then imported job by job. The
 * import group of the settings is loaded and applied to the controls in FormCreate, and stored
 * back in FormClose, which done() calls on both accept and reject. Each scan or import runs inside
 * a RunScope that disables the dialog and sets m_running, so done() ignores closing while the
 * event loop turns. m_format carries the format of one import outcome into the next request.
 * m_categoryId remembers the category of the latest scan or single-file import, so that it can
 * lead the list sent with imported().
 */
#include "gui/import/TImportDataFrm.h"

#include "core/config/Messages.h"
#include "core/config/PathUtils.h"
#include "core/config/Settings.h"
#include "core/content/ProgressCaption.h"
#include "core/import/ImportRun.h"
#include "core/store/CategoryTree.h"
#include "core/store/JobLists.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"
#include "gui/dialogs/StoreFailureText.h"
#include "gui/dialogs/TMulProgressFrm.h"
#include "gui/dialogs/TProgressFrm.h"
#include "gui/dialogs/UserPrompts.h"
#include "gui/widgets/ComboCategorySink.h"
#include "gui/widgets/DialogLook.h"
#include "gui/widgets/JobGridFilter.h"
#include "gui/widgets/JobGridModel.h"
#include "ui_TImportDataFrm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSqlTableModel>

#include <algorithm>

namespace shopcsv {

namespace {

// Separates the operation and its reason from the advice in showFailure, leaving two empty lines
// between them.
const QString tripleBreak = QStringLiteral("\r\n\r\n\r\n");

// Keeps the user's input away from the dialog while a run lets the event
// loop turn, and gives it back on every path.
class RunScope
{
public:
    // The dialog is disabled and the flag set for as long as the scope lives. The destructor
    // undoes both, also when the run throws.
    RunScope(QWidget &dialog, bool &running)
        : m_dialog(dialog)
        , m_running(running)
    {
        m_running = true;
        m_dialog.setEnabled(false);
    }
    ~RunScope()
    {
        m_dialog.setEnabled(true);
        m_running = false;
    }
    // A copy would run a second destructor, which would re-enable the dialog and clear the flag
    // too early or twice.
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

private:
    QWidget &m_dialog;
    bool &m_running;
};

// A progress window: the open one of that name, else a new one. It is freed
// when the run ends, also when it fails.
template<typename Window> std::unique_ptr<Window> progressWindow(const QString &name, QWidget *parent)
{
    // Looks through the top-level widgets for one whose objectName matches and whose type casts to
    // Window.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        if (widget->objectName() == name) {
            // A window found this way is taken into the returned pointer, so it is deleted when
            // that pointer goes out of scope, just as a new one is.
            if (auto *open = qobject_cast<Window *>(widget))
                return std::unique_ptr<Window>(open);
        }
    }
    // Otherwise a new window is created with the dialog as its parent; the caller's unique_ptr
    // deletes it before the dialog does.
    return std::make_unique<Window>(parent);
}

// The grid's columns in table order, with their widths; cID is not shown.
struct GridColumn
{
    // The column's field name as a UTF-16 literal; layoutGrid turns it into a QString to look up
    // its index.
    const char16_t *field;
    // Minimum width in pixels; layoutGrid widens it to what the header needs.
    int width;
};
constexpr GridColumn gridColumns[] = {
    { u"id", 20 },
    { u"文件路径", 160 },
    { u"导入图片", 60 },
    { u"图片路径", 160 },
    { u"分类", 80 },
    { u"上层分类", 80 },
};

} // namespace

// Builds the form, puts the job grid on the AdqIm table, wires the toggles to updateEnabling and
// the buttons to their handlers, then loads the settings.
TImportDataFrm::TImportDataFrm(TDm &dm, Settings &settings, UserPrompts &prompts, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_settings(settings)
    , m_prompts(prompts)
    , ui(std::make_unique<Ui::TImportDataFrm>())
{
    ui->setupUi(this);
    setFont(DialogFont());

    // Parented to the dialog, so Qt deletes the model along with it.
    m_jobs = new JobGridModel(*m_dm.AdqIm(), QStringLiteral("导入图片"), this);
    // Filter buttons on every column, as a seller filters a list in a spreadsheet.
    InstallJobGridFilter(*ui->grdImfile, *m_jobs);
    QHeaderView *header = ui->grdImfile->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setStretchLastSection(false);
    ui->grdImfile->verticalHeader()->setDefaultSectionSize(JobGridRowHeight);
    ui->grdImfile->verticalHeader()->setMinimumWidth(12);
    ui->grdImfile->setTextElideMode(Qt::ElideMiddle);
    // Must come after InstallJobGridFilter, because layoutGrid treats the horizontal header as a
    // FilterHeader to read its needed widths.
    layoutGrid();

    connect(ui->chkImFile_ImageCheck, &QCheckBox::toggled, this, &TImportDataFrm::updateEnabling);
    connect(ui->rbImFile_CatExi, &QRadioButton::toggled, this, &TImportDataFrm::updateEnabling);
    connect(ui->rbImDir_CatExi, &QRadioButton::toggled, this, &TImportDataFrm::updateEnabling);
    connect(ui->chkImDir_ImageCheck, &QCheckBox::toggled, this, &TImportDataFrm::updateEnabling);
    connect(ui->rbImDir_ImageDirGiven, &QRadioButton::toggled, this, &TImportDataFrm::updateEnabling);

    connect(ui->btnImFileBrowse, &QToolButton::clicked, this, &TImportDataFrm::browseFile);
    connect(
        ui->btnImFile_ImageDirBrowse, &QToolButton::clicked, this, [this] { browseFolder(ui->btnImFile_ImageDir); });
    connect(ui->btnImDirBrowse, &QToolButton::clicked, this, [this] { browseFolder(ui->btnImDir); });
    connect(ui->btnImDir_ImageDirBrowse, &QToolButton::clicked, this, [this] { browseFolder(ui->btnImDir_ImageDir); });

    connect(ui->cxButton1, &QPushButton::clicked, this, &TImportDataFrm::cxButton1Click);
    connect(ui->cxButton2, &QPushButton::clicked, this, &TImportDataFrm::reject);
    connect(ui->cxButton3, &QPushButton::clicked, this, &TImportDataFrm::cxButton3Click);
    connect(ui->cxButton4, &QPushButton::clicked, this, &TImportDataFrm::cxButton4Click);

    // Runs after the connections are made, so settings applied here already drive updateEnabling
    // through the toggled signals.
    FormCreate();
    CenterOnScreen(*this);
}

TImportDataFrm::~TImportDataFrm() = default;

void TImportDataFrm::done(int result)
{
    // Escape, the close button and cxButton2 all end here; while a run is going on they do
    // nothing.
    if (m_running)
        return;
    // Settings are stored on both accept and reject.
    FormClose();
    QDialog::done(result);
}

void TImportDataFrm::FormCreate()
{
    // The values in memory are applied also when the file could not be read,
    // so that closing does not write the form's design values over them.
    const bool loaded = m_settings.LoadSettings(ImportGroup);
    applySettings();
    // Called directly as well, because setChecked emits toggled only when the state changes;
    // without it, controls that keep their design state would keep their design enabling.
    updateEnabling();
    if (!loaded)
        m_prompts.error(this, windowTitle(),
            QStringLiteral("初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！")
                + SupportFooter());
    // Comes after applySettings, so that an empty file combo can still disable the
    // existing-category choice that the settings may have checked.
    fillCategoryCombos();
    requeryJobs();
    // Zero means no category yet from this session; cxButton1Click compares imported categories
    // against it.
    m_categoryId = 0;
}

void TImportDataFrm::FormClose()
{
    storeSettings();
    if (!m_settings.SaveSettings(ImportGroup))
        m_prompts.error(this, windowTitle(),
            QStringLiteral("保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！") + SupportFooter());
}

void TImportDataFrm::applySettings()
{
    const Settings &s = m_settings;
    ui->pgcImport->setCurrentIndex(s.value(Setting::ImportPageIndex));
    ui->pgcImportDir->setCurrentIndex(s.value(Setting::ImportDirPageIndex));
    (s.value(Setting::ImCatSel) == 0 ? ui->rbImFile_CatNew : ui->rbImFile_CatExi)->setChecked(true);
    ui->chkImFile_CatRep->setChecked(s.value(Setting::ImRepCat));
    ui->btnImFile->setText(s.value(Setting::ImFileName));
    ui->chkImFile_ImageCheck->setChecked(s.value(Setting::ImImageCheck));
    ui->btnImFile_ImageDir->setText(s.value(Setting::ImImageDir));
    ui->btnImDir->setText(s.value(Setting::ImDirName));
    ui->edtImDir_SubPreDef->setText(s.value(Setting::ImDir_SubPreDef));
    ui->edtImDir_SubSufDef->setText(s.value(Setting::ImDir_SubSufDef));
    ui->btnImDir_ImageDir->setText(s.value(Setting::ImDir_ImageDir));
    (s.value(Setting::ImDir_CatSel) == 1 ? ui->rbImDir_CatExi : ui->rbImDir_CatNew)->setChecked(true);
    QRadioButton *const ranges[] = { ui->RgImDir_Range0, ui->RgImDir_Range1, ui->RgImDir_Range2 };
    const int range = s.value(Setting::ImDir_Range);
    // A stored value outside 0..2 leaves the range buttons as designed.
    if (range >= 0 && range < 3)
        ranges[range]->setChecked(true);
    ui->chkImDir_CatRep->setChecked(s.value(Setting::ImDir_CatRep));
    // Each flag only checks its own button; when none of the three is set, the design's choice
    // stays.
    if (s.value(Setting::ImDir_ImageDirSame))
        ui->rbImDir_ImageDirSame->setChecked(true);
    if (s.value(Setting::ImDir_ImageDirFix))
        ui->rbImDir_ImageDirFix->setChecked(true);
    if (s.value(Setting::ImDir_ImageDirGiven))
        ui->rbImDir_ImageDirGiven->setChecked(true);
    ui->chkImDir_ImageCheck->setChecked(s.value(Setting::ImDir_ImageCheck));
}

void TImportDataFrm::storeSettings()
{
    Settings &s = m_settings;
    s.setValue(Setting::ImportPageIndex, ui->pgcImport->currentIndex());
    s.setValue(Setting::ImportDirPageIndex, ui->pgcImportDir->currentIndex());
    // Writes 0 or 1, the same mapping that applySettings reads back.
    s.setValue(Setting::ImCatSel, ui->rbImFile_CatNew->isChecked() ? 0 : 1);
    s.setValue(Setting::ImRepCat, ui->chkImFile_CatRep->isChecked());
    s.setValue(Setting::ImFileName, ui->btnImFile->text());
    s.setValue(Setting::ImImageCheck, ui->chkImFile_ImageCheck->isChecked());
    s.setValue(Setting::ImImageDir, ui->btnImFile_ImageDir->text());
    s.setValue(Setting::ImDirName, ui->btnImDir->text());
    s.setValue(Setting::ImDir_SubPreDef, ui->edtImDir_SubPreDef->text());
    s.setValue(Setting::ImDir_SubSufDef, ui->edtImDir_SubSufDef->text());
    s.setValue(Setting::ImDir_ImageDir, ui->btnImDir_ImageDir->text());
    s.setValue(Setting::ImDir_CatSel, ui->rbImDir_CatExi->isChecked() ? 1 : 0);
    s.setValue(Setting::ImDir_Range, rangeIndex());
    s.setValue(Setting::ImDir_CatRep, ui->chkImDir_CatRep->isChecked());
    s.setValue(Setting::ImDir_ImageDirSame, ui->rbImDir_ImageDirSame->isChecked());
    s.setValue(Setting::ImDir_ImageDirFix, ui->rbImDir_ImageDirFix->isChecked());
    s.setValue(Setting::ImDir_ImageDirGiven, ui->rbImDir_ImageDirGiven->isChecked());
    s.setValue(Setting::ImDir_ImageCheck, ui->chkImDir_ImageCheck->isChecked());
}

// Returns 0 when Range0 is checked and also when no range button is checked.
int TImportDataFrm::rangeIndex() const
{
    if (ui->RgImDir_Range1->isChecked())
        return 1;
    if (ui->RgImDir_Range2->isChecked())
        return 2;
    return 0;
}

void TImportDataFrm::fillCategoryCombos()
{
    // Both combos are filled inside one try, so a StoreError from the first leaves the second
    // unfilled.
    try {
        ComboCategorySink fileCombo(*ui->cbbImFile_CatExi);
        FillCategoryCombo(m_dm, fileCombo, false, false);
        ComboCategorySink folderCombo(*ui->cbbImDir_CatExi);
        FillCategoryCombo(m_dm, folderCombo, false, true);
    } catch (const StoreError &e) {
        m_prompts.error(
            this, windowTitle(), StoreFailureText(m_dm, QStringLiteral("读取数据分类失败，错误信息："), e.message()));
    }
    // Nothing is chosen until the user picks an entry.
    ui->cbbImFile_CatExi->setCurrentIndex(-1);
    ui->cbbImDir_CatExi->setCurrentIndex(-1);
    // Only the file page's radio button follows the combo's count; the folder page's radio button
    // stays enabled.
    ui->rbImFile_CatExi->setEnabled(ui->cbbImFile_CatExi->count() > 0);
}

void TImportDataFrm::updateEnabling()
{
    const bool fileImages = ui->chkImFile_ImageCheck->isChecked();
    ui->btnImFile_ImageDir->setEnabled(fileImages);
    ui->btnImFile_ImageDirBrowse->setEnabled(fileImages);

    const bool fileExisting = ui->rbImFile_CatExi->isChecked();
    ui->cbbImFile_CatExi->setEnabled(fileExisting);
    ui->chkImFile_CatRep->setEnabled(fileExisting);

    const bool folderExisting = ui->rbImDir_CatExi->isChecked();
    ui->cbbImDir_CatExi->setEnabled(folderExisting);
    ui->chkImDir_CatRep->setEnabled(folderExisting);

    // The group holds the three picture-folder buttons: they follow it.
    ui->GbImDir_ImageDir->setEnabled(ui->chkImDir_ImageCheck->isChecked());
    // The picture-folder field and its browse button are usable only in Given mode.
    const bool given = ui->rbImDir_ImageDirGiven->isChecked();
    ui->btnImDir_ImageDir->setEnabled(given);
    ui->btnImDir_ImageDirBrowse->setEnabled(given);
}

void TImportDataFrm::layoutGrid()
{
    const QSqlTableModel *jobs = m_dm.AdqIm();
    QTableView *grid = ui->grdImfile;
    // Relies on InstallJobGridFilter having replaced the header; see the constructor.
    const auto *header = static_cast<const FilterHeader *>(grid->horizontalHeader());
    for (const GridColumn &column : gridColumns) {
        // fieldIndex gives -1 for a field the table lacks, and that column is then skipped.
        const int index = jobs->fieldIndex(QString::fromUtf16(column.field));
        // Never narrower than the caption and its filter button.
        if (index >= 0)
            grid->setColumnWidth(index, std::max(column.width, header->neededWidth(index)));
    }
    const int idColumn = jobs->fieldIndex(QStringLiteral("cID"));
    if (idColumn >= 0)
        grid->setColumnHidden(idColumn, true);
}

void TImportDataFrm::browseFile()
{
    // An empty name means the user cancelled, and the fields stay as they were.
    QString name = m_prompts.openFileName(this, QStringLiteral("打开"), ui->btnImFile->text(), CsvFileFilter());
    if (name.isEmpty())
        return;
    name = QDir::toNativeSeparators(name);
    // Only the last three characters are compared, ignoring case: "a.Csv" is kept as it is, while
    // "data.txt" becomes "data.txt.csv" and "data" becomes "data.csv".
    if (name.right(3).toUpper() != u"CSV")
        name += QStringLiteral(".csv");
    ui->btnImFile->setText(name);
    // Each newly picked file replaces the picture folder with the one proposed for it, discarding
    // any folder typed earlier.
    ui->btnImFile_ImageDir->setText(ProposedPictureFolder(name));
}

void TImportDataFrm::browseFolder(QLineEdit *edit)
{
    // An empty result means the user cancelled, and the field is left unchanged.
    const QString folder = m_prompts.existingDirectory(this, QStringLiteral("选择目录"), edit->text());
    if (!folder.isEmpty())
        edit->setText(QDir::toNativeSeparators(folder));
}

qint64 TImportDataFrm::chosenCategory(const QComboBox &combo)
{
    // Returns 0 when nothing is selected (index -1) or when the entry carries no object.
    const std::optional<TObjCat> object = ComboCategorySink::objectAt(combo, combo.currentIndex());
    return object ? object->ID : 0;
}

ImportFileRequest TImportDataFrm::fileRequest() const
{
    ImportFileRequest request;
    request.filePath = ui->btnImFile->text();
    // Reuses the format from the last outcome, so a second run in this dialog starts from what the
    // first one found.
    request.format = m_format;
    // The target holds three values: whether an existing category is used, its id (0 if none is
    // chosen), and the replace flag.
    request.target = { ui->rbImFile_CatExi->isChecked(), chosenCategory(*ui->cbbImFile_CatExi),
        ui->chkImFile_CatRep->isChecked() };
    request.importPictures = ui->chkImFile_ImageCheck->isChecked();
    request.pictureFolder = ui->btnImFile_ImageDir->text();
    return request;
}

bool TImportDataFrm::checkSingleFile()
{
    // Each failed check moves the focus to the control that must change.
    const ImportCheck check = CheckSingleFileImport(fileRequest());
    QWidget *focus = nullptr;
    switch (check) {
    case ImportCheck::Ok:
        return true;
    case ImportCheck::NoCategoryChosen:
        focus = ui->cbbImFile_CatExi;
        break;
    case ImportCheck::FileMissing:
    case ImportCheck::NotCsv:
        focus = ui->btnImFile;
        break;
    case ImportCheck::PictureFolderMissing:
        focus = ui->btnImFile_ImageDir;
        break;
    }
    // The file's own checks speak in the program's name.
    const QString caption = check == ImportCheck::NoCategoryChosen ? windowTitle() : ComposeTitle();
    m_prompts.information(this, caption, ImportCheckMessage(check));
    if (focus)
        focus->setFocus();
    return false;
}

// Runs inside cxButton1Click's RunScope, so the disabled dialog cannot be closed while ImportFile
// reports to the progress sink.
ImportOutcome TImportDataFrm::importSingleFile()
{
    const std::unique_ptr<TProgressFrm> progress = progressWindow<TProgressFrm>(QStringLiteral("ProgressFrm"), this);
    progress->setWindowTitle(ProgressCaption(TransferDirection::Import));
    progress->show();
    const ImportOutcome outcome = ImportFile(m_dm, fileRequest(), &progress->sink());
    if (outcome.imported())
        progress->close();
    return outcome;
}

ImportOutcome TImportDataFrm::importJobList()
{
    const std::unique_ptr<TMulProgressFrm> progress
        = progressWindow<TMulProgressFrm>(QStringLiteral("MulProgressFrm"), this);
    progress->setWindowTitle(ProgressCaption(TransferDirection::Import));
    progress->show();
    // The tree of each job's category is finished, also for a list of an earlier session.
    const ImportOutcome outcome = ImportJobs(
        m_dm, ImportJobsRequest { m_format, 0, {} }, RunProgress { &progress->runSink(), &progress->fileSink() });
    progress->close();
    return outcome;
}

void TImportDataFrm::cxButton1Click()
{
    // Page 0 is the single-file page; any other page imports the job list.
    const bool singleFile = ui->pgcImport->currentIndex() == 0;
    if (singleFile) {
        if (!checkSingleFile())
            return;
    } else if (const std::optional<ImportOutcome> stop = CheckImportJobs(m_dm, m_format)) {
        if (stop->status == ImportOutcome::Status::Refused)
            m_prompts.information(this, windowTitle(), stop->message);
        else
            showFailure(QStringLiteral("导入失败，原因："), stop->message);
        return;
    }

    ImportOutcome outcome;
    {
        RunScope running(*this, m_running);
        outcome = singleFile ? importSingleFile() : importJobList();
    }
    // Kept even after a failure, so the next attempt starts from the format already found.
    m_format = outcome.format;
    if (singleFile && !outcome.categories.isEmpty())
        m_categoryId = outcome.categories.constFirst();
    if (!outcome.imported()) {
        showFailure(QStringLiteral("导入失败，原因："), outcome.message);
        return;
    }
    // The category of this session's scan is the one to select, when the import filled it.
    QList<qint64> categories = outcome.categories;
    // For example, with categories [7, 12, 30] and m_categoryId 30, the index is 2 and the list
    // becomes [30, 7, 12]. An index of 0 or -1 leaves the order as it is.
    if (const qsizetype scanned = categories.indexOf(m_categoryId); scanned > 0)
        categories.move(scanned, 0);
    emit imported(categories);
    m_prompts.information(this, windowTitle(), QStringLiteral("导入成功！"));
    accept();
}

void TImportDataFrm::cxButton3Click()
{
    FolderImport options;
    options.folder = ui->btnImDir->text();
    options.prefix = ui->edtImDir_SubPreDef->text();
    options.suffix = ui->edtImDir_SubSufDef->text();
    options.range = FolderRange(rangeIndex());
    options.importPictures = ui->chkImDir_ImageCheck->isChecked();
    // Same wins if it is checked, then Fix; Given is used otherwise, including when no button is
    // checked.
    options.pictureMode = ui->rbImDir_ImageDirSame->isChecked() ? PictureFolderMode::Same
        : ui->rbImDir_ImageDirFix->isChecked()                  ? PictureFolderMode::Fix
                                                                : PictureFolderMode::Given;
    options.givenPictureFolder = ui->btnImDir_ImageDir->text();
    options.target = ImportTarget { ui->rbImDir_CatExi->isChecked(), chosenCategory(*ui->cbbImDir_CatExi),
        ui->chkImDir_CatRep->isChecked() };
    // The existing-category choice with no entry picked gives id 0, so the scan is stopped before
    // it touches the store.
    if (options.target.existingCategory && options.target.existingId <= 0) {
        m_prompts.information(this, windowTitle(), NoExistingCategoryMessage());
        ui->cbbImDir_CatExi->setFocus();
        return;
    }

    FolderScanOutcome outcome;
    {
        RunScope running(*this, m_running);
        // The cursor is restored inside the scope, before any failure message is shown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The job list may be imported in a later session: the chosen
        // category's change is written now.
        outcome = ScanImportFolder(m_dm, options);
        // Also after a failure: the grid shows the rows that an import would read.
        requeryJobs();
        QApplication::restoreOverrideCursor();
    }
    // A scan that yields no category (id 0) keeps the category remembered earlier.
    if (outcome.categoryId != 0)
        m_categoryId = outcome.categoryId;
    if (!outcome.scanned)
        showFailure(QStringLiteral("查询导入文件失败，原因："), outcome.message);
}

void TImportDataFrm::cxButton4Click()
{
    // The error is held until after requeryJobs, so the grid already shows whatever rows remain
    // when the message appears.
    QString error;
    try {
        ClearImportJobs(m_dm);
    } catch (const StoreError &e) {
        error = e.message();
    }
    requeryJobs();
    if (!error.isEmpty())
        showFailure(QStringLiteral("清空导入文件失败，原因："), error);
}

void TImportDataFrm::requeryJobs()
{
    // Re-reads the AdqIm table from the database, so the grid reflects the latest scan or
    // clearing.
    m_dm.AdqIm()->select();
}

void TImportDataFrm::showFailure(const QString &operation, const QString &reason)
{
    // For example, a failed import reads "导入失败，原因：" followed by the reason, two empty lines, the
    // retry advice and the support footer.
    m_prompts.error(this, windowTitle(), operation + reason + tripleBreak + RetryAdvice() + SupportFooter());
}

} // namespace shopcsv
