#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace shopcsv {

class Settings;
class TDm;
class UserPrompts;

namespace Ui {
class TSetDBFrm;
}

// Points the running program at another database: a data-link file or a
// connection string. It keeps the choice in the ConnSet settings and ends with
// OK after a successful connection, so that the window reloads its tree.
class TSetDBFrm : public QDialog
{
    Q_OBJECT
public:
    // connectionLost runs after a failed attempt has closed the connection:
    // the window empties its tree, whose categories belonged to it.
    TSetDBFrm(TDm &dm, Settings &settings, UserPrompts &prompts, std::function<void()> connectionLost,
        QWidget *parent = nullptr);
    ~TSetDBFrm() override;

private:
    void FormCreate();
    void sourceChanged();
    void btnConnFileClick();
    void btnConnStrClick();
    // Copies the fields into the settings and saves them; false when saving failed.
    bool storeSettings();
    void btnSaveClick();
    void btnConnectClick();

    TDm &m_dm;
    Settings &m_settings;
    UserPrompts &m_prompts;
    std::function<void()> m_connectionLost;
    std::unique_ptr<Ui::TSetDBFrm> ui;
};

} // namespace shopcsv
