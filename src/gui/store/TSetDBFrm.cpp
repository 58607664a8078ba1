/*
 * Lets the user keep two connection sources, a data-link file and a connection string, choose one
 * with radio buttons, save both to the ConnSet group, or reconnect the store with the chosen text.
 * The constructor wires the buttons, then FormCreate fills the fields from the settings, and
 * sourceChanged enables only the chosen source's field and browse button. btnConnectClick hands
 * the chosen text to ConnectDatabase with a password callback. Only on success does it store the
 * settings and accept; on failure it runs connectionLost before the message.
 */
#include "gui/store/TSetDBFrm.h"

#include "core/config/AppHome.h"
#include "core/config/ConnectionString.h"
#include "core/config/Settings.h"
#include "core/store/DatabaseBootstrap.h"
#include "core/store/DatabaseSource.h"
#include "core/store/TDm.h"
#include "gui/dialogs/UserPrompts.h"
#include "gui/widgets/DialogLook.h"
#include "ui_TSetDBFrm.h"

#include <QFileInfo>

namespace shopcsv {

namespace {
// The data-link file field holds its path behind this prefix; browsing strips it to find the
// folder and puts it back before the chosen file.
const QString fileNamePrefix = QStringLiteral("FILE NAME=");
}

TSetDBFrm::TSetDBFrm(
    TDm &dm, Settings &settings, UserPrompts &prompts, std::function<void()> connectionLost, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
    , m_settings(settings)
    , m_prompts(prompts)
    , m_connectionLost(std::move(connectionLost))
    , ui(std::make_unique<Ui::TSetDBFrm>())
{
    ui->setupUi(this);
    setFont(DialogFont());
    setFixedSize(560, 250);
    CenterOnScreen(*this);
    // Only the file button's toggled signal is connected: the two radio buttons are exclusive, so
    // every switch between them also toggles this one.
    connect(ui->rbConnFile, &QRadioButton::toggled, this, &TSetDBFrm::sourceChanged);
    connect(ui->btnConnFileBrowse, &QToolButton::clicked, this, &TSetDBFrm::btnConnFileClick);
    connect(ui->btnConnStrBrowse, &QToolButton::clicked, this, &TSetDBFrm::btnConnStrClick);
    connect(ui->btnSave, &QPushButton::clicked, this, &TSetDBFrm::btnSaveClick);
    connect(ui->btnConnect, &QPushButton::clicked, this, &TSetDBFrm::btnConnectClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TSetDBFrm::~TSetDBFrm() = default;

void TSetDBFrm::FormCreate()
{
    // The load result is kept so the fields are filled from whatever Settings holds even when
    // loading failed; the error is shown after the dialog is set up.
    const bool loaded = m_settings.LoadSettings(ConnSetGroup);
    ui->btnConnFile->setText(m_settings.value(Setting::ConnFile));
    ui->btnConnStr->setText(m_settings.value(Setting::ConnString));
    // ConnSelect 0 means the data-link file and any other value the connection string;
    // storeSettings writes back 0 or 1.
    const bool useString = m_settings.value(Setting::ConnSelect) != 0;
    ui->rbConnStr->setChecked(useString);
    ui->rbConnFile->setChecked(!useString);
    // Called directly because toggled does not fire when the checked state is already what
    // setChecked asks for, and the enabling must be set once anyway.
    sourceChanged();
    if (!loaded)
        m_prompts.error(this, windowTitle(), QStringLiteral("初始化参数失败，请重试，仍有问题请联系软件开发商！"));
}

void TSetDBFrm::sourceChanged()
{
    const bool useFile = ui->rbConnFile->isChecked();
    ui->btnConnFile->setEnabled(useFile);
    ui->btnConnFileBrowse->setEnabled(useFile);
    ui->btnConnStr->setEnabled(!useFile);
    ui->btnConnStrBrowse->setEnabled(!useFile);
}

void TSetDBFrm::btnConnFileClick()
{
    // Example: "file name=C:/a/b.udl" loses its prefix, with case ignored, so the file dialog
    // opens in C:/a.
    QString current = ui->btnConnFile->text().trimmed();
    if (current.startsWith(fileNamePrefix, Qt::CaseInsensitive))
        current = current.mid(fileNamePrefix.size());
    const QString chosen = m_prompts.openFileName(this, QStringLiteral("选择数据链接文件"),
        QFileInfo(current).absolutePath(), QStringLiteral("数据链接文件 (*.udl);;所有文件 (*)"));
    if (!chosen.isEmpty())
        ui->btnConnFile->setText(fileNamePrefix + QFileInfo(chosen).absoluteFilePath());
}

void TSetDBFrm::btnConnStrClick()
{
    // Without the Windows data-link editor, the part a user changes is the
    // database file: it is chosen and put into the string. A server's string
    // has no file to change: a chosen file takes its place.
    const QString text = ui->btnConnStr->text();
    // A server string names no database file, so the dialog then starts in the application folder
    // instead of a file's folder.
    const bool server = ParseDatabaseSource(text).kind == DatabaseSource::Kind::Server;
    const QString current = server ? QString() : DataSourceOf(text);
    const QString chosen = m_prompts.openFileName(this, QStringLiteral("选择数据库文件"),
        current.isEmpty() ? AppHome::dir() : QFileInfo(current).absolutePath(),
        QStringLiteral("数据库文件 (*.mdb *.db *.sqlite);;所有文件 (*)"));
    if (chosen.isEmpty())
        return;
    // For a server string a fixed file-database provider string replaces the whole text, so no
    // server keys remain; otherwise the current string is kept and only its data source changes.
    const QString base = server ? QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False") : text;
    ui->btnConnStr->setText(WithDataSource(base, QFileInfo(chosen).absoluteFilePath()));
}

bool TSetDBFrm::storeSettings()
{
    m_settings.setValue(Setting::ConnFile, ui->btnConnFile->text());
    m_settings.setValue(Setting::ConnString, ui->btnConnStr->text());
    m_settings.setValue(Setting::ConnSelect, ui->rbConnFile->isChecked() ? 0 : 1);
    if (m_settings.SaveSettings(ConnSetGroup))
        return true;
    m_prompts.error(this, windowTitle(), QStringLiteral("将参数写入配置文件失败，请重试，仍有问题请联系软件开发商！"));
    return false;
}

void TSetDBFrm::btnSaveClick()
{
    if (storeSettings())
        m_prompts.information(this, windowTitle(), QStringLiteral("保存配置成功！"));
}

void TSetDBFrm::btnConnectClick()
{
    // Declining leaves the connection and the settings untouched.
    if (!m_prompts.askYesNo(this, windowTitle(), QStringLiteral("重新连接将会刷新主界面数据，是否继续？")))
        return;
    // The file text is passed with its FILE NAME= prefix still on it.
    const QString text = ui->rbConnStr->isChecked() ? ui->btnConnStr->text() : ui->btnConnFile->text();
    // The lambda lets ConnectDatabase ask for a password through the dialog's prompts, titled with
    // this window.
    const StoreSetup connected = ConnectDatabase(
        text, m_dm, [this](const QString &prompt) { return m_prompts.password(this, windowTitle(), prompt); });
    if (!connected.ok) {
        // The callback may be empty; it runs before the message, so the window's tree is already
        // emptied when the user reads it.
        if (m_connectionLost)
            m_connectionLost();
        m_prompts.information(
            this, windowTitle(), ConnectFailedText() + connected.message + QStringLiteral("\r\n请重新配置！"));
        return;
    }
    m_prompts.information(this, windowTitle(), QStringLiteral("数据库连接成功，界面数据将重新打开！"));
    // Settings are stored only after a successful connection, so Connect never saves a failing
    // text; a save failure is reported but does not stop accept.
    storeSettings();
    accept();
}

} // namespace shopcsv
