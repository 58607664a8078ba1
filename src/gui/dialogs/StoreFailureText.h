#pragma once

#include <QString>

namespace shopcsv {

class TDm;

// An engine's error text ("unknown database error", "file is not a database")
// never stands alone: the operation's lead-in comes first, and while the
// connection is closed the lead-in says that the database is not open.
QString StoreFailureText(TDm &dm, const QString &leadIn, const QString &error);

} // namespace shopcsv
