#pragma once

#include "session/APIReading.h"

#include <QJsonValue>

#include <optional>

namespace kivo {

// One read for an optional part of a screen; never throws.
// nothing: the read failed. An undefined value: an answer with no usable value (not
// JSON, or it names another business). Otherwise the whole parsed body, still in its
// envelope.
QCoro::Task<std::optional<QJsonValue>> optionalRead(APIReading &api, QString path, QueryItems query,
                                                    QString brandID);

} // namespace kivo
