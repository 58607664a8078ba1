#pragma once

#include "core/config/ProgressSink.h"

#include <QStringList>

namespace shopcsv::test {

// Records every report in order: "max N", "pos N" and the texts.
class RecordingProgress final : public ProgressSink
{
public:
    void setMaximum(qint64 maximum) override { calls << QStringLiteral("max %1").arg(maximum); }
    void setPosition(qint64 position) override { calls << QStringLiteral("pos %1").arg(position); }
    void setText(const QString &text) override { calls << text; }
    QStringList calls;
};

} // namespace shopcsv::test
