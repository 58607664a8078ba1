/*
 * Stands in for UserPrompts in tests. Every prompt, message, question, file dialog or password
 * request is appended to shown in the order it occurs. Answers, choices, paths, passwords and
 * actions are queued beforehand and taken first-in-first-out. A prompt with nothing queued fails
 * the current test and returns a refusing value. Messages and existing-file choices can also run a
 * queued action, which lets a test act while that prompt is up.
 */
#include "support/ScriptedPrompts.h"

#include <QTest>

namespace shopcsv::test {

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.text;
    return out;
}

void ScriptedPrompts::message(QWidget *, const QString &caption, const QString &text, Icon icon)
{
    shown.append({ QStringLiteral("message"), caption, text, icon });
    // Each message consumes at most one queued action, and a message with none queued passes
    // silently.
    if (!m_messageActions.isEmpty())
        m_messageActions.takeFirst()();
}

QMessageBox::StandardButton ScriptedPrompts::ask(
    QWidget *, const QString &caption, const QString &text, QMessageBox::StandardButtons buttons, Icon icon)
{
    shown.append({ QStringLiteral("ask"), caption, text, icon, buttons });
    // An unscripted question fails the test. It then answers Cancel when that button is offered,
    // otherwise No.
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
    }
    return m_answers.takeFirst();
}

ExistingFileChoice ScriptedPrompts::existingFileChoice(QWidget *, const QString &text)
{
    shown.append({ QStringLiteral("choice"), QStringLiteral("导出数据选项"), text, Icon::Question });
    // The action runs before the choice is returned, as if the question were still open.
    if (!m_choiceActions.isEmpty())
        m_choiceActions.takeFirst()();
    if (m_choices.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return ExistingFileChoice::Cancel;
    }
    return m_choices.takeFirst();
}

QString ScriptedPrompts::takePath(const QString &kind, const QString &caption)
{
    // Open, save and folder dialogs share this queue; the kind records which one asked, and the
    // text stays empty.
    shown.append({ kind, caption, QString(), Icon::Question });
    if (m_paths.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected file dialog: ") + caption), __FILE__, __LINE__);
        return QString();
    }
    return m_paths.takeFirst();
}

QString ScriptedPrompts::openFileName(QWidget *, const QString &caption, const QString &, const QString &)
{
    return takePath(QStringLiteral("open"), caption);
}

QString ScriptedPrompts::saveFileName(QWidget *, const QString &caption, const QString &, const QString &)
{
    return takePath(QStringLiteral("save"), caption);
}

QString ScriptedPrompts::existingDirectory(QWidget *, const QString &caption, const QString &)
{
    return takePath(QStringLiteral("dir"), caption);
}

std::optional<QString> ScriptedPrompts::password(QWidget *, const QString &caption, const QString &text)
{
    shown.append({ QStringLiteral("password"), caption, text, Icon::Question });
    if (m_passwords.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected password question: ") + text), __FILE__, __LINE__);
        // An unscripted password question returns no value, as a cancel would.
        return std::nullopt;
    }
    return m_passwords.takeFirst();
}

} // namespace shopcsv::test
