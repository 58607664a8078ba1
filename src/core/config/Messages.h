#pragma once

#include <QString>

namespace shopcsv {

inline constexpr int ProgramVersion = 203;
inline constexpr int ProgramBeta = 0;

// Caption of the boxes shown before the main window exists.
QString ProgramName();
QString TitlePrefix();

// Base address of the project's web pages, ending in "/".
QString SiteBase();

// Line break, blank line, then the project's support page and issue tracker
// on two lines with a blank line between them.
QString SupportFooter();

QString ComposeCategoryCaption(const QString &name, const QString &path);
QString VersionText(int version, int beta);
// The title prefix followed by the program's version text.
QString ComposeTitle();
QString ComposeFatalMessage(const QString &message, const QString &detail);
QString ComposeRestartMessage(const QString &message, const QString &detail);

// "…失败，原因：" texts end with this advice and the footer.
QString RetryAdvice();

} // namespace shopcsv
