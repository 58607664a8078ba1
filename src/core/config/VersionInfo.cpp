/*
 * Joins the program name, its version text and the build version into "name Vversion (build
 * build)".
 */
#include "core/config/VersionInfo.h"

#include "core/config/Messages.h"

namespace shopcsv {

QString VersionLine(const QString &program)
{
    return program + QStringLiteral(" V") + VersionText(ProgramVersion, ProgramBeta) + QStringLiteral(" (build ")
        + BuildVersion() + QLatin1Char(')');
}

} // namespace shopcsv
