#include "gui/app/DescriptionPreview.h"

#include "core/config/TextCodec.h"

#include <QTextDocument>

namespace shopcsv {

namespace {

// A document that loads no resource at all: a text document otherwise reads
// the local files its text names when the view gives it nothing.
class NoResourceDocument final : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

} // namespace

DescriptionPreview::DescriptionPreview(QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("WebBrowser"));
    setDocument(new NoResourceDocument(this));
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

void DescriptionPreview::showFile(const QString &path)
{
    m_path = path;
    QString text;
    if (path.isEmpty() || !ReadLocalTextFile(path, &text)) {
        clear();
        return;
    }
    setHtml(text);
}

} // namespace shopcsv
