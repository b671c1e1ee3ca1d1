#pragma once

#include "metrics/ReportWindow.h"
#include "session/APIReading.h"
#include "session/SourceStatus.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kivo {

// The time zone and currency the backend confirmed for one business.
struct BusinessReportContext
{
    QString brandID;
    QString timezone;
    std::optional<QString> currency; // exactly three capitals A-Z
    // One line per source: "<source>: <last sync as sent> (<state or unknown>)".
    QStringList sourceSyncs;

    bool operator==(const BusinessReportContext &) const = default;

    // Reads a readiness answer strictly. Throws DecodingError for bytes that are not
    // JSON and ReportContextError::unconfirmedContext when the answer does not name
    // `expectedBrandID` or a zone that exists. A bad currency or source entry is dropped,
    // never a failure.
    static BusinessReportContext decode(const QByteArray &body, const QString &expectedBrandID);
};

// Verified contexts per business, kept for the owner's life. A failure is not kept,
// so the next call reads again. Main thread only; no sharing of reads in flight.
class BusinessContexts
{
public:
    // The cached context, else one read of "/brain/recovery/readiness"; nothing when the
    // read or the check fails. Throws only a cancellation. `api` must outlive the call.
    QCoro::Task<std::optional<BusinessReportContext>> context(APIReading &api, QString brandID);

    const QHash<QString, BusinessReportContext> &known() const { return *m_known; }

private:
    using Known = QHash<QString, BusinessReportContext>;
    static QCoro::Task<std::optional<BusinessReportContext>> lookUp(std::shared_ptr<Known> known, APIReading &api,
                                                                    QString brandID);

    // Shared with a read in flight, so an answer after the owner has gone lands safely.
    std::shared_ptr<Known> m_known = std::make_shared<Known>();
};

// What the Sales and Ads screens load first: context, window and sources of one answer.
struct BusinessPeriod
{
    BusinessReportContext context;
    ReportWindow window;
    QList<SourceStatus> sources;
    // The whole readiness answer, fragments allowed; nothing when it does not parse.
    std::optional<QJsonValue> readiness;

    // Every failure (the read, the context, the window) reaches the caller.
    static QCoro::Task<BusinessPeriod> fetch(APIReading &api, QString brandID, int days);
};

} // namespace kivo
