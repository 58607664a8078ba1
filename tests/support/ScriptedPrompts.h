#pragma once

#include "gui/dialogs/UserPrompts.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace shopcsv::test {

// Answers prompts from a queue and records every one. A prompt that nothing
// was queued for fails the running test and returns the cancelling answer.
class ScriptedPrompts final : public UserPrompts
{
public:
    struct Shown
    {
        QString kind; // "message", "ask", "choice", "open", "save", "dir", "password"
        QString caption;
        QString text;
        Icon icon = Icon::Information;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    };

    // Queues the answer of the next question.
    void answer(QMessageBox::StandardButton button) { m_answers.append(button); }
    // Queues the answer of the next question about an existing export file.
    void choose(ExistingFileChoice choice) { m_choices.append(choice); }
    // Runs while the next such question is open.
    void onNextChoice(std::function<void()> action) { m_choiceActions.append(std::move(action)); }
    // Queues the path the next file or folder dialog gives ("" cancels).
    void choosePath(const QString &path) { m_paths.append(path); }
    // Queues the answer of the next password question (nothing: cancelled).
    void typePassword(std::optional<QString> password) { m_passwords.append(std::move(password)); }
    // Runs while the next message box is open (for example to inspect widgets).
    void onNextMessage(std::function<void()> action) { m_messageActions.append(std::move(action)); }
    // Messages may be shown without being queued; questions and dialogs may not.
    QList<Shown> shown;
    QList<QUrl> openedUrls;

    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.constLast().text; }
    bool allAnswersUsed() const
    {
        return m_answers.isEmpty() && m_choices.isEmpty() && m_paths.isEmpty() && m_passwords.isEmpty();
    }

    void message(QWidget *parent, const QString &caption, const QString &text, Icon icon) override;
    QMessageBox::StandardButton ask(QWidget *parent, const QString &caption, const QString &text,
        QMessageBox::StandardButtons buttons, Icon icon) override;
    ExistingFileChoice existingFileChoice(QWidget *parent, const QString &text) override;
    QString openFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString saveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter) override;
    QString existingDirectory(QWidget *parent, const QString &caption, const QString &dir) override;
    std::optional<QString> password(QWidget *parent, const QString &caption, const QString &text) override;
    void openUrl(const QUrl &url) override { openedUrls.append(url); }

private:
    QString takePath(const QString &kind, const QString &caption);

    QList<QMessageBox::StandardButton> m_answers;
    QList<ExistingFileChoice> m_choices;
    QList<std::function<void()>> m_choiceActions;
    QStringList m_paths;
    QList<std::optional<QString>> m_passwords;
    QList<std::function<void()>> m_messageActions;
};

} // namespace shopcsv::test
