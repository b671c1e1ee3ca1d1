#pragma once

#include "session/APIResponse.h"

#include <QCoroTask>

namespace kivo {

// What every loader and store reads through; never the account's concrete type.
// Called on the main thread; throws the session errors, URLError or CancelledError.
class APIReading
{
public:
    virtual ~APIReading() = default;
    virtual QCoro::Task<APIResponse> response(QString path, QueryItems query) = 0;
};

// The stores that write take this.
class APIWriting : public APIReading
{
public:
    virtual QCoro::Task<APIResponse> send(QString path, QueryItems query, QByteArray body) = 0;
};

} // namespace kivo
