#pragma once

#include "kit/OneShot.h"
#include "session/AccountPage.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

// An account page that does what the test says: loads are recorded and finish or fail
// on demand, and scripts are answered by a responder or left pending for the test.
class FakeAccountPage : public AccountPage
{
    Q_OBJECT

public:
    struct Call
    {
        QString body;
        QJsonObject arguments;
        std::chrono::milliseconds limit{0};
        OneShot<QJsonValue> result;

        QString endpoint() const { return arguments.value("endpoint"_L1).toString(); }
        // The endpoint's path below "/api/v1", without the query.
        QString path() const;
    };
    // Gives the result at once, or nothing to leave the call pending.
    using Responder = std::function<std::optional<QJsonValue>(Call &)>;

    using AccountPage::AccountPage;

    void load(const QUrl &address) override;
    void stop() override;
    QUrl url() const override { return m_url; }
    bool isLoading() const override { return m_loading; }
    bool isShown() const override { return m_shown; }
    QCoro::Task<QJsonValue> runScript(QString body, QJsonObject arguments, std::chrono::milliseconds limit) override;

    // Ends the running load: the address it asked for becomes the page's.
    void finishLoad();
    void failLoad(bool cancelled = false);
    // The page moves without a load of its own (a link, a redirect in the page).
    void navigate(const QUrl &address);
    void endProcess();
    // The account sheet shows the page, or no longer does.
    void setShown(bool shown);

    QList<QUrl> loads;
    int stops = 0;
    Responder responder;
    QList<std::shared_ptr<Call>> calls;
    QList<std::shared_ptr<Call>> pending() const;

private:
    QUrl m_url;
    QUrl m_loadingUrl;
    bool m_loading = false;
    bool m_shown = false;
};

// A script result as the fetch scripts give it.
QJsonValue fetchResult(int status, const QByteArray &body, const QString &serverDate = {});

} // namespace kivo::test
