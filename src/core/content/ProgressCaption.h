#pragma once

#include "core/content/TransferDirection.h"

#include <QString>

namespace shopcsv {

// The caption of the progress windows: 正在导入数据... or 正在导出数据...
QString ProgressCaption(TransferDirection direction);

} // namespace shopcsv
