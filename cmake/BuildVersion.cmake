# Writes OUT, a source file that gives the build's own version: BUILD_VERSION when
# it is given, else what git says of the source tree. Run at every build; the file
# changes (and the core is relinked) only when the version does.
if(NOT BUILD_VERSION)
  execute_process(
    COMMAND git -C "${SOURCE_DIR}" describe --always --dirty --abbrev=10
    OUTPUT_VARIABLE BUILD_VERSION
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE git_failed)
  if(git_failed OR NOT BUILD_VERSION)
    set(BUILD_VERSION "unknown")
  endif()
endif()
file(CONFIGURE OUTPUT "${OUT}" @ONLY CONTENT [[
#include "core/config/VersionInfo.h"

QString shopcsv::BuildVersion()
{
    return QStringLiteral("@BUILD_VERSION@");
}
]])
