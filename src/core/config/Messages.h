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

// Why a file or folder could not be written, in the user's words where the
// cause is a common one (a full disk, no permission, a folder in the way),
// else the system's own text.
QString FileFailureReason(const QString &path, const QString &systemText);
// A line that follows a failure message: the path and the reason.
QString PathAndReason(const QString &path, const QString &systemText);

} // namespace shopcsv
