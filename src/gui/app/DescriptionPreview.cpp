#include "app/DescriptionPreview.h"

#include "config/TextCodec.h"

namespace shopcsv {

DescriptionPreview::DescriptionPreview(QWidget *parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("WebBrowser"));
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

QVariant DescriptionPreview::loadResource(int, const QUrl &)
{
    return QVariant();
}

} // namespace shopcsv
