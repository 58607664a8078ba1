#pragma once

#include <QTextBrowser>

namespace shopcsv {

// The description preview WebBrowser: shows a local description file, read by
// the text-file rule (UTF-8 when it is, else GB18030). It runs no scripts,
// follows no links and fetches nothing, not even pictures the text names.
class DescriptionPreview final : public QTextBrowser
{
    Q_OBJECT
public:
    explicit DescriptionPreview(QWidget *parent = nullptr);

    // Shows the file; an empty path or an unreadable file leaves the preview empty.
    void showFile(const QString &path);
    // The path last given to showFile.
    const QString &shownPath() const { return m_path; }

private:
    QString m_path;
};

} // namespace shopcsv
