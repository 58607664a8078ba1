#pragma once

#include <QStringList>

class QTextStream;

namespace shopcsv {

// Runs one shopcsv-cli command line (without the program name). Returns the
// exit status: 0 success, 1 failure, 2 usage error.
int runCli(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace shopcsv
