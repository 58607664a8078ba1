/*
 * Runs the export dialog. Its single-file page exports one category to one CSV file; its folder
 * page builds a job list from the chosen categories and then exports every job in it. The
 * constructor wires the widgets and calls `FormCreate`, which loads the categories, the settings
 * and the job grid; `done` stores the settings back. `cxButton1Click` picks `ExportSingle` or
 * `ExportMany` by the current page. Both hold a `RunLock` while the core routine runs, pass it a
 * progress window's sinks, and answer its callbacks with questions about existing files and failed
 * jobs.
 */
#include "gui/export/TExportDataFrm.h"

#include "core/config/Messages.h"
#include "core/config/PathUtils.h"
#include "core/config/ProgressSink.h"
#include "core/config/Settings.h"
#include "core/content/ProgressCaption.h"
#include "core/export/ExportJobs.h"
#include "core/export/SingleExport.h"
#include "core/store/CategoryTree.h"
#include "core/store/JobLists.h"
#include "core/store/ShopFormat.h"
#include "core/store/StoreError.h"
#include "core/store/TDm.h"
#include "gui/dialogs/StoreFailureText.h"
#include "gui/dialogs/TMulProgressFrm.h"
#include "gui/dialogs/TProgressFrm.h"
#include "gui/dialogs/UserPrompts.h"
#include "gui/widgets/CategoryTreeRoutines.h"
#include "gui/widgets/CategoryTreeWidget.h"
#include "gui/widgets/ComboCategorySink.h"
#include "gui/widgets/DialogLook.h"
#include "gui/widgets/JobGridModel.h"
#include "ui_TExportDataFrm.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QSqlTableModel>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace shopcsv {

namespace {

// The Windows line break that spaces the parts of the failure texts.
const QString crlf = QStringLiteral("\r\n");

// An entry of the list "需要导出的分类": it keeps the tree node's category record.
class ExportCategoryItem final : public QTreeWidgetItem
{
public:
    // A type of its own: `ExportCategories` casts every top-level entry of `cxListView` to this
    // class.
    static constexpr int ItemType = QTreeWidgetItem::UserType + 2;

    // The caption and icon come from the tree node, so the list looks like the picker.
    ExportCategoryItem(const TCategory &record, const QString &caption, const QIcon &icon)
        : QTreeWidgetItem(ItemType)
        , category(record)
    {
        setText(0, caption);
        setIcon(0, icon);
    }

    // A copy of the node's record, not a link to the node.
    const TCategory category;
};

// The picture of the ellipsis button of a path field.
QIcon ellipsisIcon(const QWidget &field)
{
    // Draws three dots, in the field's text colour and font, onto a transparent 16×16 picture for
    // the trailing action.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(field.palette().color(QPalette::Text));
    painter.setFont(field.font());
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(picture);
}

void setIndexOr(QComboBox *combo, int index, int fallback)
{
    // A saved index out of range, such as 5 in a four-entry combo or -1, falls back to the given
    // entry.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : fallback);
}

// Shows its window at the first report, so that a question asked before the
// work starts is not covered by an empty progress window.
class ShowingSink final : public ProgressSink
{
public:
    ShowingSink(QWidget &window, ProgressSink &sink)
        : m_window(window)
        , m_sink(sink)
    { }
    void setMaximum(qint64 maximum) override
    {
        show();
        m_sink.setMaximum(maximum);
    }
    void setPosition(qint64 position) override
    {
        show();
        m_sink.setPosition(position);
    }
    void setText(const QString &text) override
    {
        show();
        m_sink.setText(text);
    }

private:
    void show()
    {
        // Only the first report shows the window; later reports pass straight through.
        if (!m_window.isVisible())
            m_window.show();
    }
    QWidget &m_window;
    ProgressSink &m_sink;
};

// Locks the dialog for the length of a run, also when it ends early.
class RunLock
{
public:
    // `set(true)` runs on construction and `set(false)` in the destructor, so an exception or an
    // early return still unlocks the dialog.
    explicit RunLock(std::function<void(bool)> set)
        : m_set(std::move(set))
    {
        m_set(true);
    }
    ~RunLock() { m_set(false); }
    // Not copyable: a copy would run `set(false)` a second time.
    RunLock(const RunLock &) = delete;
    RunLock &operator=(const RunLock &) = delete;

private:
    std::function<void(bool)> m_set;
};

// The file field: the saved folder and name, or the current folder and a name of the time.
QString defaultFileField(const QString &savedFolder, const QString &savedName)
{
    // With no saved name, the name is "download", then the current time as twelve digits (year to
    // minute), then ".csv".
    QString name = savedName;
    if (name.isEmpty()) {
        name = QStringLiteral("download") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmm"))
            + QStringLiteral(".csv");
    }
    // The saved folder keeps its trailing separator (see `StoreSettings`), so the name is joined
    // to it directly.
    if (!savedFolder.isEmpty())
        return savedFolder + name;
    return QDir::toNativeSeparators(QDir::currentPath()) + PathSeparator() + name;
}

QString failureText(const QString &error, const QString &between)
{
    // `between` sits between the error and the retry advice; callers pass three line breaks, or a
    // question about going on set between breaks.
    return QStringLiteral("导出失败，原因：") + error + between + RetryAdvice() + SupportFooter();
}

} // namespace

TExportDataFrm::TExportDataFrm(
    TDm &dm, Settings &settings, UserPrompts &prompts, std::optional<qint64> selectedCategory, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_dm(dm)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_selectedCategory(selectedCategory)
    , ui(std::make_unique<Ui::TExportDataFrm>())
{
    // The form must exist before the format lists are filled and the widgets are wired.
    ui->setupUi(this);
    setFont(DialogFont());
    // The formats in the order of the format table's list.
    for (QComboBox *formats : { ui->cbbExFile_Type, ui->cbbExDir_Type })
        formats->addItems(FormatListLabels());

    // Enter in a field starts nothing: every command is a click.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // The arrows point the way the entries move: right into the export list, left out of it.
    ui->btnAddCat->setIcon(style()->standardIcon(QStyle::SP_ArrowRight, nullptr, this));
    ui->btnDelCat->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft, nullptr, this));
    // A double click adds or removes a category (see below), so it must not also expand the node.
    ui->cxTreeView->setExpandsOnDoubleClick(false);
    ui->cxTreeView->setContextMenuPolicy(Qt::NoContextMenu);
    // The picker and the list fit their captions into their width (a long
    // import path elided in the middle, whole in the tooltip): no scrolling sideways.
    for (QTreeWidget *list : { static_cast<QTreeWidget *>(ui->cxTreeView), ui->cxListView }) {
        list->setTextElideMode(Qt::ElideMiddle);
        list->header()->setStretchLastSection(true);
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    // Each path field gets an ellipsis action at its right end, and the action runs that field's
    // browse handler.
    const auto browse = [this](QLineEdit *field, auto handler) {
        connect(
            field->addAction(ellipsisIcon(*field), QLineEdit::TrailingPosition), &QAction::triggered, this, handler);
    };
    browse(ui->btnExFile, [this] { btnExFileBrowse(); });
    browse(ui->btnExDir, [this] { browseFolder(ui->btnExDir); });
    browse(ui->btnExDir_ImageDir, [this] { browseFolder(ui->btnExDir_ImageDir); });

    // A change of format, or of a picture or description tick, re-evaluates which options can be
    // used.
    for (QComboBox *formats : { ui->cbbExFile_Type, ui->cbbExDir_Type })
        connect(formats, &QComboBox::currentIndexChanged, this, &TExportDataFrm::UpdateDependentControls);
    for (QCheckBox *box :
        { ui->chkExFile_ImageCheck, ui->chkExDir_ImageCheck, ui->chkExFile_DescDefine, ui->chkExDir_DescDefine })
        connect(box, &QCheckBox::toggled, this, &TExportDataFrm::UpdateDependentControls);
    // `clicked` fires only when the user picks a mode; `UpdateDependentControls` calls
    // `UpdateGivenFolder` itself after it changes modes in code.
    for (QRadioButton *mode : { ui->rbExDir_ImageDirSame, ui->rbExDir_ImageDirFix, ui->rbExDir_ImageDirGiven })
        connect(mode, &QRadioButton::clicked, this, &TExportDataFrm::UpdateGivenFolder);

    connect(ui->btnAddCat, &QPushButton::clicked, this, &TExportDataFrm::btnAddCatClick);
    connect(ui->btnDelCat, &QPushButton::clicked, this, &TExportDataFrm::btnDelCatClick);
    // A double click does the same as the arrow buttons.
    connect(ui->cxTreeView, &QTreeWidget::itemDoubleClicked, this, &TExportDataFrm::btnAddCatClick);
    connect(ui->cxListView, &QTreeWidget::itemDoubleClicked, this, &TExportDataFrm::btnDelCatClick);
    connect(ui->cxButton3, &QPushButton::clicked, this, &TExportDataFrm::cxButton3Click);
    connect(ui->cxButton4, &QPushButton::clicked, this, &TExportDataFrm::cxButton4Click);
    connect(ui->cxButton1, &QPushButton::clicked, this, &TExportDataFrm::cxButton1Click);
    // Closing goes through `reject` and then `done`, which stores the settings.
    connect(ui->cxButton2, &QPushButton::clicked, this, &TExportDataFrm::reject);

    // This runs after the format lists are filled, because `ApplySettings` picks saved indexes in
    // them.
    FormCreate();
    CenterOnScreen(*this);
}

TExportDataFrm::~TExportDataFrm() = default;

void TExportDataFrm::FormCreate()
{
    // Without a database the dialog opens all the same, with empty lists.
    try {
        ComboCategorySink categories(*ui->cbbExFile_DataCat);
        FillCategoryCombo(m_dm, categories, /*addAllEntry=*/true, /*topLevelOnly=*/false);
        ReloadCategoryTree(m_dm, *ui->cxTreeView, m_treeReady);
        // Each tree node's tooltip holds its whole caption, because the tree elides long captions
        // in the middle.
        for (QTreeWidgetItemIterator it(ui->cxTreeView); *it; ++it)
            (*it)->setToolTip(0, (*it)->text(0));
    } catch (const StoreError &e) {
        m_prompts.error(
            this, windowTitle(), StoreFailureText(m_dm, QStringLiteral("读取数据分类失败，错误信息："), e.message()));
    }
    int selected = 0;
    // The loop runs only when the caller named a category. No match, or an ID of 0, leaves the
    // first entry selected.
    for (int i = 0; m_selectedCategory && i < ui->cbbExFile_DataCat->count(); ++i) {
        const std::optional<TObjCat> object = ComboCategorySink::objectAt(*ui->cbbExFile_DataCat, i);
        if (object && object->ID == *m_selectedCategory && object->ID != 0) {
            selected = i;
            break;
        }
    }
    ui->cbbExFile_DataCat->setCurrentIndex(selected);

    // The settings are applied even after a failed load, and only then is the user told;
    // `UpdateDependentControls` then brings the enabled states in line with the applied values.
    const bool loaded = m_settings.LoadSettings(ExportGroup);
    ApplySettings();
    UpdateDependentControls();
    if (!loaded)
        m_prompts.information(this, windowTitle(),
            QStringLiteral("初始化参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！")
                + SupportFooter());

    // The job table is read afresh and wrapped in a grid model that has this dialog as its parent.
    QSqlTableModel *jobs = m_dm.AdqEx();
    jobs->select();
    m_jobs = new JobGridModel(*jobs, QStringLiteral("导出图片"), this);
    ui->grdImfile->setModel(m_jobs);
    // This comes after `m_jobs` is set, because the layout looks columns up through it.
    layoutGrid();
}

void TExportDataFrm::layoutGrid()
{
    // The paths get the room: the short columns are as wide as their captions,
    // the two path columns share the rest, elided in the middle (the tooltip
    // holds the whole path). Rows as high as the import grid's.
    QTableView *grid = ui->grdImfile;
    // `cID` stays in the model but is not shown.
    grid->setColumnHidden(m_jobs->column(QStringLiteral("cID")), true);
    grid->verticalHeader()->setVisible(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is fixed at the shared `JobGridRowHeight`.
    grid->verticalHeader()->setDefaultSectionSize(JobGridRowHeight);
    grid->setTextElideMode(Qt::ElideMiddle);
    grid->setWordWrap(false);
    QHeaderView *header = grid->horizontalHeader();
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    const struct
    {
        const char16_t *field;
        int width; // 0: shares the rest
    } columns[] = {
        { u"id", 40 },
        { u"文件路径", 0 },
        { u"导出图片", 76 },
        { u"图片路径", 0 },
        { u"分类", 90 },
        { u"上层分类", 90 },
    };
    for (const auto &column : columns) {
        const int index = m_jobs->column(QString::fromUtf16(column.field));
        // A field missing from the table gives -1 and is skipped.
        if (index < 0)
            continue;
        // Width 0 stretches the column: the two path columns split whatever the fixed columns
        // leave.
        if (column.width == 0) {
            header->setSectionResizeMode(index, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(index, QHeaderView::Interactive);
            grid->setColumnWidth(index, column.width);
        }
    }
}

void TExportDataFrm::ApplySettings()
{
    const Settings &s = m_settings;
    // Saved page indexes are bounded to the pages that exist; for example, a saved 7 with two
    // pages gives page 1.
    ui->pgcExport->setCurrentIndex(qBound(0, s.value(Setting::ExportPageIndex), ui->pgcExport->count() - 1));
    ui->pgcExportDir->setCurrentIndex(qBound(0, s.value(Setting::ExportDirPageIndex), ui->pgcExportDir->count() - 1));

    ui->btnExFile->setText(defaultFileField(s.value(Setting::ExFilePath), s.value(Setting::ExFileName)));
    setIndexOr(ui->cbbExFile_Type, s.value(Setting::ExFormat), 0);
    ui->chkExFile_DescDefine->setChecked(s.value(Setting::ExDescDefine));
    setIndexOr(ui->cbbExFile_Range, s.value(Setting::ExRange), 0);
    ui->chkExFile_ImageCheck->setChecked(s.value(Setting::ExImageCheck));
    // An invalid saved index falls back to entry 1 here and for the folder format, and to entry 0
    // elsewhere.
    setIndexOr(ui->cbbExFile_ImageDir, s.value(Setting::ExImageDir), 1);

    ui->btnExDir->setText(s.value(Setting::ExDirName));
    ui->edtExDir_SubPreDef->setText(s.value(Setting::ExDir_SubPreDef));
    ui->edtExDir_SubSufDef->setText(s.value(Setting::ExDir_SubSufDef));
    ui->btnExDir_ImageDir->setText(s.value(Setting::ExDir_ImageDir));
    setIndexOr(ui->cbbExDir_Type, s.value(Setting::ExDir_Type), 1);
    ui->chkExDir_DescDefine->setChecked(s.value(Setting::ExDir_DescDefine));
    const int range = s.value(Setting::ExDir_Range);
    const QList<QRadioButton *> ranges = { ui->RgExDir_Range_0, ui->RgExDir_Range_1, ui->RgExDir_Range_2 };
    // `ranges.value` gives the first button for an out-of-range index such as 3 or -1.
    ranges.value(range, ranges.first())->setChecked(true);

    // As if the three were set one after another: the last one set wins.
    QRadioButton *mode = ui->rbExDir_ImageDirSame;
    if (s.value(Setting::ExDir_ImageDirFix))
        mode = ui->rbExDir_ImageDirFix;
    if (s.value(Setting::ExDir_ImageDirGiven))
        mode = ui->rbExDir_ImageDirGiven;
    mode->setChecked(true);
    ui->chkExDir_ImageCheck->setChecked(s.value(Setting::ExDir_ImageCheck));
}

void TExportDataFrm::StoreSettings()
{
    Settings &s = m_settings;
    s.setValue(Setting::ExportPageIndex, ui->pgcExport->currentIndex());
    s.setValue(Setting::ExportDirPageIndex, ui->pgcExportDir->currentIndex());

    // The folder part keeps its trailing separator; a bare name has no folder part.
    const QString file = ui->btnExFile->text().trimmed();
    // The later of the two kinds of separator marks the cut. For "/out/a.csv" the cut is 4, which
    // gives "/out/" and "a.csv". For a bare "a.csv" the cut is -1, which gives an empty folder and
    // the whole name.
    const qsizetype cut = std::max(file.lastIndexOf(PathSeparator()), file.lastIndexOf(QLatin1Char('/')));
    s.setValue(Setting::ExFilePath, file.left(cut + 1));
    s.setValue(Setting::ExFileName, file.mid(cut + 1));
    s.setValue(Setting::ExFormat, ui->cbbExFile_Type->currentIndex());
    s.setValue(Setting::ExDescDefine, ui->chkExFile_DescDefine->isChecked());
    s.setValue(Setting::ExRange, ui->cbbExFile_Range->currentIndex());
    s.setValue(Setting::ExImageCheck, ui->chkExFile_ImageCheck->isChecked());
    s.setValue(Setting::ExImageDir, ui->cbbExFile_ImageDir->currentIndex());

    s.setValue(Setting::ExDirName, ui->btnExDir->text());
    s.setValue(Setting::ExDir_SubPreDef, ui->edtExDir_SubPreDef->text());
    s.setValue(Setting::ExDir_SubSufDef, ui->edtExDir_SubSufDef->text());
    s.setValue(Setting::ExDir_ImageDir, ui->btnExDir_ImageDir->text());
    s.setValue(Setting::ExDir_Type, ui->cbbExDir_Type->currentIndex());
    s.setValue(Setting::ExDir_DescDefine, ui->chkExDir_DescDefine->isChecked());
    const QList<QRadioButton *> ranges = { ui->RgExDir_Range_0, ui->RgExDir_Range_1, ui->RgExDir_Range_2 };
    int range = 0;
    // The index of the last checked button is stored; if none is checked, 0 is stored.
    for (int i = 0; i < ranges.size(); ++i) {
        if (ranges.at(i)->isChecked())
            range = i;
    }
    s.setValue(Setting::ExDir_Range, range);
    // All three mode flags are stored; `ApplySettings` resolves them in a fixed order.
    s.setValue(Setting::ExDir_ImageDirSame, ui->rbExDir_ImageDirSame->isChecked());
    s.setValue(Setting::ExDir_ImageDirFix, ui->rbExDir_ImageDirFix->isChecked());
    s.setValue(Setting::ExDir_ImageDirGiven, ui->rbExDir_ImageDirGiven->isChecked());
    s.setValue(Setting::ExDir_ImageCheck, ui->chkExDir_ImageCheck->isChecked());

    if (!s.SaveSettings(ExportGroup))
        m_prompts.information(this, windowTitle(),
            QStringLiteral("保存参数失败，请重新打开软件，如果仍然出现该问题，请联系我们协助解决！") + SupportFooter());
}

void TExportDataFrm::UpdateDependentControls()
{
    const ShopFormatInfo &fileFormat = FormatInfo(KindOfFormatIndex(ui->cbbExFile_Type->currentIndex()));
    const ShopFormatInfo &folderFormat = FormatInfo(KindOfFormatIndex(ui->cbbExDir_Type->currentIndex()));
    // The description-file ticks are offered only by formats whose info allows them.
    ui->chkExFile_DescDefine->setEnabled(fileFormat.offersDescriptionFiles);
    ui->chkExDir_DescDefine->setEnabled(folderFormat.offersDescriptionFiles);

    // Paipai finds its pictures only in the folder named like the file.
    if (fileFormat.picturesNamedLikeFile) {
        ui->cbbExFile_ImageDir->setCurrentIndex(int(SinglePictureFolder::NamedLikeFile));
        ui->cbbExFile_ImageDir->setEnabled(false);
    } else {
        // Otherwise, the choice of picture folder is open only while pictures are to be exported.
        ui->cbbExFile_ImageDir->setEnabled(ui->chkExFile_ImageCheck->isChecked());
    }

    const QList<QRadioButton *> modes
        = { ui->rbExDir_ImageDirSame, ui->rbExDir_ImageDirFix, ui->rbExDir_ImageDirGiven };
    const bool paipai = folderFormat.picturesNamedLikeFile;
    // A format that wants its pictures named like the file forces the same-folder mode and locks
    // all three modes.
    if (paipai)
        ui->rbExDir_ImageDirSame->setChecked(true);
    for (QRadioButton *mode : modes)
        mode->setEnabled(!paipai && ui->chkExDir_ImageCheck->isChecked());
    // This runs last, because the folder field depends on the enabled and checked states just set.
    UpdateGivenFolder();
}

void TExportDataFrm::UpdateGivenFolder()
{
    // The folder field is usable only when its mode is both enabled and chosen.
    ui->btnExDir_ImageDir->setEnabled(ui->rbExDir_ImageDirGiven->isEnabled() && ui->rbExDir_ImageDirGiven->isChecked());
}

void TExportDataFrm::btnExFileBrowse()
{
    QString file = m_prompts.saveFileName(this, QString(), ui->btnExFile->text(), CsvFileFilter());
    if (file.isEmpty())
        return;
    // A name that does not end in "csv" gets ".csv" added, so "out.txt" becomes "out.txt.csv"; an
    // ending of any case, such as "A.CSV", is kept.
    if (file.right(3).compare(QStringLiteral("csv"), Qt::CaseInsensitive) != 0)
        file += QStringLiteral(".csv");
    // The field always shows the platform's own separators.
    ui->btnExFile->setText(QDir::toNativeSeparators(file));
}

void TExportDataFrm::browseFolder(QLineEdit *field)
{
    const QString folder = m_prompts.existingDirectory(this, QString(), field->text());
    // An empty result means the user cancelled, and the field is left as it was.
    if (!folder.isEmpty())
        field->setText(QDir::toNativeSeparators(folder));
}

QList<TCategory> TExportDataFrm::ExportCategories() const
{
    QList<TCategory> list;
    // The entries come in display order, as copies of their records.
    for (int i = 0; i < ui->cxListView->topLevelItemCount(); ++i)
        list.append(static_cast<const ExportCategoryItem *>(ui->cxListView->topLevelItem(i))->category);
    return list;
}

void TExportDataFrm::btnAddCatClick()
{
    for (QTreeWidgetItemIterator it(ui->cxTreeView, QTreeWidgetItemIterator::Selected); *it; ++it) {
        // Selected tree nodes that carry no category record are skipped.
        const CategoryTreeItem *node = CategoryTreeWidget::itemOf(CategoryTreeWidget::nodeOf(*it));
        if (!node || !node->record())
            continue;
        // The list is re-read from the widget for each selected node, so categories added earlier
        // in the same loop are taken into account.
        QList<TCategory> list = ExportCategories();
        const bool added = AddExportCategory(list, *node->record());
        // The entries that the new category covers are gone from the list.
        for (int i = ui->cxListView->topLevelItemCount() - 1; i >= 0; --i) {
            const auto *entry = static_cast<const ExportCategoryItem *>(ui->cxListView->topLevelItem(i));
            const bool kept = std::any_of(
                list.cbegin(), list.cend(), [entry](const TCategory &c) { return c.ID == entry->category.ID; });
            // Deleting an item also removes it from the list widget.
            if (!kept)
                delete entry;
        }
        // The widget now matches the edited list: removed IDs are gone, and the node is appended
        // only if `AddExportCategory` reported it as added.
        if (added)
            appendListEntry(*node->record(), *node);
    }
}

void TExportDataFrm::appendListEntry(const TCategory &category, const QTreeWidgetItem &node)
{
    // The entry copies the node's caption and icon; the caption is repeated as a tooltip because
    // the view elides it.
    auto *entry = new ExportCategoryItem(category, node.text(0), node.icon(0));
    entry->setToolTip(0, node.text(0));
    ui->cxListView->addTopLevelItem(entry);
}

void TExportDataFrm::btnDelCatClick()
{
    // Deleting the selected items removes them from the list.
    qDeleteAll(ui->cxListView->selectedItems());
}

void TExportDataFrm::cxButton3Click()
{
    // All the options are read from the folder page and its chosen categories.
    ExportJobListOptions options;
    options.format = KindOfFormatIndex(ui->cbbExDir_Type->currentIndex());
    options.exportFolder = ui->btnExDir->text();
    options.prefix = ui->edtExDir_SubPreDef->text();
    options.suffix = ui->edtExDir_SubSufDef->text();
    options.givenFolder = ui->btnExDir_ImageDir->text();
    // Given wins over Fix, and Fix wins over Same.
    options.pictureMode = ui->rbExDir_ImageDirGiven->isChecked() ? PictureFolderMode::Given
        : ui->rbExDir_ImageDirFix->isChecked()                   ? PictureFolderMode::Fix
                                                                 : PictureFolderMode::Same;
    options.exportPictures = ui->chkExDir_ImageCheck->isChecked();
    // The third button means sub-categories only, the second main categories only, and otherwise
    // all categories.
    options.range = ui->RgExDir_Range_2->isChecked() ? FolderRange::SubOnly
        : ui->RgExDir_Range_1->isChecked()           ? FolderRange::MainOnly
                                                     : FolderRange::All;
    const ExportJobListOutcome built = BuildExportJobs(m_dm, ExportCategories(), options);
    // The grid is re-read whether or not the build succeeded, so it shows what the table now
    // holds.
    m_dm.AdqEx()->select();
    if (!built.built)
        m_prompts.information(this, windowTitle(), QStringLiteral("查询导出文件失败，原因：") + built.message);
}

void TExportDataFrm::cxButton4Click()
{
    // A list that cannot be emptied shows what it holds.
    try {
        // Any store error is ignored; the re-read below shows the list as it stands.
        ClearExportJobs(m_dm);
    } catch (const StoreError &) { }
    m_dm.AdqEx()->select();
}

void TExportDataFrm::cxButton1Click()
{
    // A click during a run, which happens while the run pumps events, is ignored.
    if (m_running)
        return;
    // Page 0 is the single-file export; any other page runs the job list.
    if (ui->pgcExport->currentIndex() == 0)
        ExportSingle();
    else
        ExportMany();
}

void TExportDataFrm::ExportSingle()
{
    const std::optional<TObjCat> category
        = ComboCategorySink::objectAt(*ui->cbbExFile_DataCat, ui->cbbExFile_DataCat->currentIndex());
    // The current combo entry carries no category object.
    if (!category) {
        m_prompts.information(this, windowTitle(), QStringLiteral("请先选择导出哪个分类..."));
        ui->cbbExFile_DataCat->setFocus();
        return;
    }
    // An empty or blank path is refused before any work starts.
    if (ui->btnExFile->text().trimmed().isEmpty()) {
        m_prompts.information(this, ComposeTitle(), QStringLiteral("请先输入导出文件完整路径！"));
        ui->btnExFile->setFocus();
        return;
    }

    SingleExportResult result;
    {
        // The lock and the progress window are scoped to this block, so both end before the result
        // is reported.
        RunLock lock([this](bool running) { setRunning(running); });
        TProgressFrm progress(this);
        progress.setWindowTitle(ProgressCaption(TransferDirection::Export));
        // The existing-file question comes through the callback during the call, possibly before
        // any progress report.
        ShowingSink sink(progress, progress.sink());
        result = ExportSingleCategory(
            m_dm, singleRequest(category->ID), [this](const ExistingFile &) { return askExistingSingleFile(); }, &sink);
        // The window is closed explicitly before it is destroyed at the end of the block.
        progress.close();
    }
    // Cancelled shows nothing; Written offers to open the file's folder; Failed shows the error
    // with the retry advice.
    switch (result.outcome) {
    case SingleExportOutcome::Written:
        askToOpenFolder(result.filePath);
        break;
    case SingleExportOutcome::Failed:
        m_prompts.error(this, windowTitle(), failureText(result.error, crlf + crlf + crlf));
        break;
    case SingleExportOutcome::Cancelled:
        break;
    }
}

SingleExportRequest TExportDataFrm::singleRequest(qint64 categoryId) const
{
    SingleExportRequest request;
    request.filePath = ui->btnExFile->text();
    request.format = KindOfFormatIndex(ui->cbbExFile_Type->currentIndex());
    request.categoryId = categoryId;
    // The list's second entry is "勾选的数据".
    request.range
        = ui->cbbExFile_Range->currentIndex() == int(ItemRange::Checked) ? ItemRange::Checked : ItemRange::All;
    // The remaining fields come straight from the single-file page's ticks and combos.
    request.descriptionFiles = ui->chkExFile_DescDefine->isChecked();
    request.exportPictures = ui->chkExFile_ImageCheck->isChecked();
    // Any entry other than Images means `NamedLikeFile`.
    request.pictureFolder = ui->cbbExFile_ImageDir->currentIndex() == int(SinglePictureFolder::Images)
        ? SinglePictureFolder::Images
        : SinglePictureFolder::NamedLikeFile;
    return request;
}

ExistingFileChoice TExportDataFrm::askExistingSingleFile()
{
    // "是" replaces the file once the new one is complete; "否" appends to it.
    switch (m_prompts.ask(this, windowTitle(), ExistingSingleFileQuestion(),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, UserPrompts::Icon::Information)) {
    case QMessageBox::Yes:
        return ExistingFileChoice::Overwrite;
    case QMessageBox::No:
        return ExistingFileChoice::Merge;
    // Cancel, or a dismissed box (which gives the escape button), means Cancel.
    default:
        return ExistingFileChoice::Cancel;
    }
}

void TExportDataFrm::ExportMany()
{
    QString listError;
    // `empty` starts as true, but a read error returns before it is used.
    bool empty = true;
    try {
        empty = ListExportJobs(m_dm).isEmpty();
    } catch (const StoreError &e) {
        listError = e.message();
    }
    // A job list that cannot be read is reported as an export failure, and nothing runs.
    if (!listError.isEmpty()) {
        m_prompts.error(this, windowTitle(), failureText(listError, crlf + crlf + crlf));
        return;
    }
    if (empty) {
        m_prompts.information(this, windowTitle(), NoExportJobsMessage());
        return;
    }

    ExportRunOptions options;
    // Only the format and the description-file tick come from the page here.
    options.format = KindOfFormatIndex(ui->cbbExDir_Type->currentIndex());
    options.descriptionFiles = ui->chkExDir_DescDefine->isChecked();
    ExportRunResult result;
    {
        RunLock lock([this](bool running) { setRunning(running); });
        TMulProgressFrm progress(this);
        progress.setWindowTitle(ProgressCaption(TransferDirection::Export));
        // The window is shown at once, not at the first report as in `ExportSingle`.
        progress.show();
        result = RunExportJobs(
            m_dm, options,
            [this](const ExistingFile &file) {
                // Each existing target file gets the seven-answer question, with its path in the
                // text.
                return m_prompts.existingFileChoice(this, ExistingExportFileQuestion(file.path));
            },
            [this](const ExportJob &, const QString &error) {
                // After a failed job, the user's Yes or No is returned as true or false, after the
                // error and a question about going on.
                return m_prompts.askYesNo(this, windowTitle(),
                    failureText(error, crlf + crlf + QStringLiteral("是否继续导出？") + crlf + crlf + crlf));
            },
            &progress.runSink(), &progress.fileSink());
        progress.close();
    }
    // A cancelled run reports nothing at all.
    if (result.cancelled)
        return;
    // With no job counted and the last one failed, the last error is shown.
    if (result.jobCount == 0 && !result.lastSucceeded) {
        m_prompts.error(this, windowTitle(), failureText(result.lastError, crlf + crlf + crlf));
        return;
    }
    // Otherwise, the folder is offered only when the last job succeeded. For example, 3 jobs with
    // the last one failed show nothing more.
    if (result.lastSucceeded)
        askToOpenFolder(result.firstFile);
}

void TExportDataFrm::askToOpenFolder(const QString &file)
{
    // The file's folder is opened, not the file itself.
    if (m_prompts.askYesNo(this, windowTitle(), QStringLiteral("导出成功，是否打开查看导出文件？")))
        m_prompts.openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

void TExportDataFrm::setRunning(bool running)
{
    m_running = running;
    // The contents only: the questions and progress windows of the run are
    // children of the dialog and must stay usable.
    ui->pgcExport->setEnabled(!running);
    // `m_running` is also read by `cxButton1Click` and `done`.
    ui->Panel2->setEnabled(!running);
}

void TExportDataFrm::done(int result)
{
    // A run pumps events; closing now would pull the dialog from under it.
    if (m_running)
        return;
    // The settings are stored on every close that reaches here, whether by OK or by cancel.
    StoreSettings();
    QDialog::done(result);
}

} // namespace shopcsv
