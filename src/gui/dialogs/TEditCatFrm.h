#pragma once

#include <QDialog>

#include <memory>
#include <optional>

namespace shopcsv {

class UserPrompts;

namespace Ui {
class TEditCatFrm;
}

// The modal dialog in which a category name is entered. It refuses a name of
// blanks only; the caller sets the caption and trims the accepted name.
class TEditCatFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TEditCatFrm(UserPrompts &prompts, QWidget *parent = nullptr);
    ~TEditCatFrm() override;

    // Opens the dialog with a caption, a name and an import path (shown only);
    // gives the trimmed name after OK, nothing after Cancel.
    static std::optional<QString> ask(UserPrompts &prompts, QWidget *parent, const QString &caption,
        const QString &name = QString(), const QString &importPath = QString());

    // edtName's text, untrimmed.
    QString name() const;
    void setName(const QString &name);
    // edtUrl: the category's import folder.
    void setUrl(const QString &url);

private:
    void btnOkClick();

    UserPrompts &m_prompts;
    std::unique_ptr<Ui::TEditCatFrm> ui;
};

} // namespace shopcsv
