/*
 * Shows the seven-button question about an existing export file and records which button ended it.
 * Each button is wired to `answer`, which stores its choice in `Choice` and accepts. `reject` also
 * goes through `answer`, so callers read `Choice` rather than what `exec` returns. `setText`
 * refits the memo's height to the new text and recentres the window around the new size.
 */
#include "gui/dialogs/TMyMessageDlgFrm.h"

#include "gui/widgets/DialogLook.h"
#include "ui_TMyMessageDlgFrm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QtMath>

#include <algorithm>

namespace shopcsv {

TMyMessageDlgFrm::TMyMessageDlgFrm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , ui(std::make_unique<Ui::TMyMessageDlgFrm>())
{
    ui->setupUi(this);
    setFont(DialogFont());
    // Every button is wired to `answer` below, so the icon stays the same whatever the question
    // is.
    ui->cxImage1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this).pixmap(32, 32));
    QPalette memoPalette = ui->cxMemo1->palette();
    // The memo takes the window's background colour, so the question reads as a label rather than
    // as a field to type in.
    memoPalette.setColor(QPalette::Base, palette().color(QPalette::Window));
    ui->cxMemo1->setPalette(memoPalette);
    ui->cxMemo1->setLineWrapMode(QTextEdit::WidgetWidth);
    // A path has no blanks: it breaks anywhere rather than run out of sight.
    ui->cxMemo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // There is no sideways scrolling, and rich text is off, so a path is shown exactly as given.
    ui->cxMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->cxMemo1->setAcceptRichText(false);
    fitText();

    const std::pair<QPushButton *, ExistingFileChoice> buttons[] = {
        { ui->btnOverwrite, ExistingFileChoice::Overwrite },
        { ui->btnOverwriteAll, ExistingFileChoice::OverwriteAll },
        { ui->btnMerge, ExistingFileChoice::Merge },
        { ui->btnMergeAll, ExistingFileChoice::MergeAll },
        { ui->btnSkip, ExistingFileChoice::Skip },
        { ui->btnSkipAll, ExistingFileChoice::SkipAll },
        { ui->btnCancel, ExistingFileChoice::Cancel },
    };
    for (const auto &[button, choice] : buttons)
        connect(button, &QPushButton::clicked, this, [this, value = choice] { answer(value); });

    CenterOnScreen(*this);
}

TMyMessageDlgFrm::~TMyMessageDlgFrm() = default;

ExistingFileChoice TMyMessageDlgFrm::ask(QWidget *parent, const QString &text)
{
    // The dialog lives only for this call, and `Choice` is read from it before it is destroyed.
    TMyMessageDlgFrm dialog(parent);
    dialog.setText(text);
    dialog.exec();
    return dialog.Choice;
}

void TMyMessageDlgFrm::setText(const QString &text)
{
    ui->cxMemo1->setPlainText(text);
    // The text's height may have changed, so the memo is refitted before the window is recentred
    // around its new size.
    fitText();
    CenterOnScreen(*this);
}

void TMyMessageDlgFrm::fitText()
{
    // The window grows with its question, so that the path, the question and
    // the advice are all in sight; only a text taller than the screen scrolls.
    constexpr int memoWidth = 455;
    constexpr int memoHeight = 112;
    QTextEdit *memo = ui->cxMemo1;
    QTextDocument *document = memo->document();
    // The document is laid out at the memo's fixed width, so its height is the height of the
    // wrapped text.
    document->setTextWidth(memoWidth);
    // `needed` is the wrapped text's height rounded up, plus the frame above and below it.
    const int needed = qCeil(document->size().height()) + 2 * memo->frameWidth();
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // `room` is the screen's free height less 160 pixels; when no screen is found, it is 2000.
    const int room = screen ? screen->availableGeometry().height() - 160 : 2000;
    // For example: `needed` 300 with `room` 700 gives 300; `needed` 50 gives 112; `needed` 900
    // gives 700. The `max` keeps the upper bound at 112 or more on a small screen, because
    // `std::clamp` needs its lower bound not above its upper.
    const int height = std::clamp(needed, memoHeight, std::max(memoHeight, room));
    // A scroll bar appears only when the text was cut short, as in the 900 case, which is cut to
    // 700.
    memo->setVerticalScrollBarPolicy(needed > height ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    memo->setFixedSize(memoWidth, height);
    adjustSize();
}

QString TMyMessageDlgFrm::text() const
{
    return ui->cxMemo1->toPlainText();
}

void TMyMessageDlgFrm::answer(ExistingFileChoice choice)
{
    // `Choice` is set before `accept`, so it already holds the answer when `exec` returns.
    Choice = choice;
    accept();
}

void TMyMessageDlgFrm::reject()
{
    // Closes like a button does; callers read Choice, not the dialog's result.
    answer(ExistingFileChoice::Cancel);
}

} // namespace shopcsv
