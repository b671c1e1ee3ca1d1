#pragma once

// The stand-in model's parts that its areas share: the seeded days, the businesses, the
// reply helpers and the model's state. Only the model's own sources include it.

#include "FixtureText.h"
#include "KeptFile.h"
#include "StandInModel.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

#include <openssl/rand.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

namespace standin {

// How far back each business's history reaches.
inline constexpr int historyDays = 400;
// The whole days before today that the weekday card sums.
inline constexpr int weekdayDays = 30;

inline QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

inline QString qs(const char *text)
{
    return QString::fromUtf8(text);
}

inline std::string compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

inline StandInModel::Reply ok(const QJsonObject &object)
{
    return {200, compact(object)};
}

inline StandInModel::Reply refusal(int status, const char *detail)
{
    return {status, compact(QJsonObject{{qs("detail"), qs(detail)}})};
}

inline double round2(double value)
{
    return std::round(value * 100) / 100;
}

inline double round1(double value)
{
    return std::round(value * 10) / 10;
}

inline QJsonValue percentChange(double current, double previous)
{
    if (previous == 0)
        return QJsonValue(QJsonValue::Null);
    return round1((current - previous) / std::fabs(previous) * 100);
}

// A share's change is the difference of the two shares, in percentage points.
inline QJsonValue pointsChange(double current, bool hasPrevious, double previous)
{
    if (!hasPrevious)
        return QJsonValue(QJsonValue::Null);
    return round2(current - previous);
}

inline std::optional<QDate> isoDate(const std::string &text)
{
    static const std::regex shape("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
    if (!std::regex_match(text, shape))
        return std::nullopt;
    const QDate date = QDate::fromString(qs(text), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

inline std::string isoText(const QDate &date)
{
    return date.toString(Qt::ISODate).toStdString();
}

inline std::optional<std::string> param(const StandInModel::Query &query, const char *key)
{
    const auto found = query.find(key);
    if (found == query.end())
        return std::nullopt;
    return found->second;
}

// The pairs of query keys that name a range of days, first and last.
inline constexpr std::pair<const char *, const char *> dayKeys[] = {
    {"start_date", "end_date"}, {"from_date", "to_date"}, {"from", "to"}};

// The query names a range of days by one of the pairs.
inline bool namesDays(const StandInModel::Query &query)
{
    return std::any_of(std::begin(dayKeys), std::end(dayKeys),
                       [&query](const auto &keys) { return param(query, keys.first) || param(query, keys.second); });
}

inline std::optional<std::string> readFile(const std::filesystem::path &path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

inline std::uint64_t fnv1a(std::string_view text)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// A small seeded generator: the same business and day always draw the same numbers.
class Draw
{
public:
    explicit Draw(std::uint64_t seed) : m_state(seed) {}
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    double unit()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return double(z >> 11) / double(1ull << 53);
    }
    std::uint64_t m_state;
};

inline std::string randomHex(int bytes)
{
    std::vector<unsigned char> raw(std::size_t(bytes), 0);
    if (RAND_bytes(raw.data(), bytes) != 1)
        throw std::runtime_error("stand-in: no random bytes");
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char byte : raw) {
        text += hex[byte >> 4];
        text += hex[byte & 0xf];
    }
    return text;
}

inline QString monthLabel(const QDate &first)
{
    static constexpr const char *names[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
    return qs(names[first.month() - 1]) + u" "_s + QString::number(first.year());
}

// Money in a sentence: the currency code and a whole amount with thousands marks.
inline QString moneyText(double amount, const QString &currency)
{
    QString digits = QString::number(std::llround(std::fabs(amount)));
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return (amount < 0 ? u"-"_s : QString()) + currency + u" "_s + digits;
}

struct Day
{
    bool present = false;
    double sales = 0;
    double profit = 0;
    long orders = 0;
    long returns = 0;
    long codOrders = 0;
    long codReturns = 0;
    double returnedValue = 0;
    std::vector<double> metaSpend;
    std::vector<double> metaRevenue;
    std::vector<long> metaPurchases;
    std::vector<double> googleSpend;
    std::vector<double> googleRevenue;
    std::vector<double> googleConversions;

    double spend() const
    {
        double total = 0;
        for (const double value : metaSpend)
            total += value;
        for (const double value : googleSpend)
            total += value;
        return total;
    }
};

// Sums over a run of days.
struct Sum
{
    double sales = 0;
    double spend = 0;
    double profit = 0;
    long orders = 0;
    long returns = 0;
    long codOrders = 0;
    long codReturns = 0;
    double returnedValue = 0;
    int days = 0;
    std::vector<double> metaSpend, metaRevenue, googleSpend, googleRevenue, googleConversions;
    std::vector<long> metaPurchases;

    void add(const Day &day)
    {
        if (!day.present)
            return;
        ++days;
        sales += day.sales;
        spend += day.spend();
        profit += day.profit;
        orders += day.orders;
        returns += day.returns;
        codOrders += day.codOrders;
        codReturns += day.codReturns;
        returnedValue += day.returnedValue;
        const auto addAll = [](auto &into, const auto &from) {
            into.resize(std::max(into.size(), from.size()));
            for (std::size_t i = 0; i < from.size(); ++i)
                into[i] += from[i];
        };
        addAll(metaSpend, day.metaSpend);
        addAll(metaRevenue, day.metaRevenue);
        addAll(metaPurchases, day.metaPurchases);
        addAll(googleSpend, day.googleSpend);
        addAll(googleRevenue, day.googleRevenue);
        addAll(googleConversions, day.googleConversions);
    }
};

struct Campaign
{
    QString id;
    QString name;
    // "daily_budget" or "lifetime_budget"; empty: the campaign has no budget of its own
    // (its ad sets carry theirs).
    QString budgetField;
    bool baseActive = false; // as in the history
    double baseBudget = 0;
    bool active = false; // as changed since
    double budget = 0;
    double roas = 2.5;

    // What the history spends a day at most: a lifetime budget is spread over a month.
    double dailySpend() const
    {
        return budgetField == u"daily_budget"_s ? baseBudget : budgetField.isEmpty() ? 0 : baseBudget / 30;
    }
};

struct GoogleCampaign
{
    QString id;
    double daily = 0;
    double roas = 2;
};

struct Proposal
{
    QString state;
    qint64 version = 0;
    QString note; // the owner's, with a decision
};

struct Pending
{
    std::string brandID;
    QJsonObject change;
    std::optional<QString> undoes;
};

struct Business
{
    std::string id;
    QString name;
    QString currency;
    QTimeZone zone;
    std::uint64_t seed = 0;
    double dailySales = 20000;
    double orderValue = 800;
    std::vector<Campaign> campaigns;
    std::vector<GoogleCampaign> google;
    std::map<qint64, Day> days;                          // whole days by Julian day
    std::map<std::string, std::set<QString>> readAlerts; // by user
    std::map<QString, Proposal> decisions;
    std::optional<QJsonArray> changeLog; // newest first, once first read
    bool logWritten = false;             // the log holds the owner's changes
};

} // namespace standin

using namespace standin;

struct StandInModel::Impl
{
    std::filesystem::path root;
    std::mutex mutex;
    std::map<std::string, Business> businesses;
    std::map<QString, Pending> pending;
    std::set<QString> applied;
    std::string writesFile;
    // The writes file's part for each business not yet built, which building it takes.
    std::map<std::string, QJsonObject> kept;

    void loadWrites();
    void saveWrites();
    static void restore(Business &business, const QJsonObject &writes);
    static QJsonObject writesOf(const Business &business);

    std::optional<QJsonObject> fixture(const std::string &name, const std::string &brandID, TimePoint now) const;
    Business &business(const std::string &brandID, TimePoint now);
    QDate today(const Business &business, TimePoint now) const;
    const Day &wholeDay(Business &business, const QDate &date);
    Day day(Business &business, const QDate &date, TimePoint now);
    Sum sum(Business &business, const QDate &first, const QDate &last, TimePoint now);
    // Spend and sales of the weekday card's days by weekday, Monday first.
    void weekdaySums(Business &business, TimePoint now, double spend[7], double sales[7]);
    std::optional<std::pair<QDate, QDate>> window(const Business &business, const Query &query, TimePoint now,
                                                  int defaultDays) const;

    // What a modelled answer starts from: the business's fixture (its texts), the business
    // and, for an answer over a period, the days asked and their sums. `go` false: answer
    // `otherwise`, where none lets the fixture answer as it is.
    struct Start
    {
        bool go = false;
        std::optional<Reply> otherwise;
        QJsonObject answer;
        Business *business = nullptr;
        QDate first;
        QDate last;
        Sum total;
    };
    Start start(const std::string &fixtureName, const std::string &brandID, TimePoint now,
                const Query *period = nullptr);

    // A fixture's "{{figure}}" marks filled from the business's days (see figure()).
    struct Figure
    {
        double value = 0;
        QString text;
        bool textual = false; // a mark that is the whole string stands for the text, not the number
    };
    std::optional<Figure> figure(Business &business, const QString &name, TimePoint now);
    // The state of each suggestion of the business's current cycle as decided so far.
    std::map<QString, QString> proposalStates(Business &business, TimePoint now);
    QJsonValue withFigures(Business &business, const QJsonValue &value, TimePoint now);
    std::optional<Reply> texts(const std::string &fixtureName, const std::string &brandID, TimePoint now);
    // A ledger answer ("brain/ledger/overview", "…/crosscheck" or "…/decisions") for the
    // days asked, summed from the business's seeded calls.
    std::optional<Reply> ledger(const std::string &fixtureName, const std::string &brandID, const Query &query,
                                TimePoint now);

    std::optional<Reply> metrics(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> chart(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> goals(const std::string &brandID, TimePoint now);
    std::optional<Reply> months(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> returns(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> campaigns(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> metaOverview(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> googleOverview(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> weekdays(const std::string &brandID, TimePoint now);
    std::optional<Reply> alerts(const std::string &brandID, const std::string &user, TimePoint now);
    std::optional<Reply> markRead(const std::string &brandID, const std::string &user, const QJsonObject &body,
                                  TimePoint now);
    std::optional<Reply> operating(const std::string &brandID, TimePoint now);
    std::optional<Reply> review(const std::string &brandID, const QString &proposalID, const QJsonObject &body,
                                TimePoint now);
    std::optional<Reply> chat(const std::string &brandID, const QJsonObject &body, TimePoint now);
    std::optional<Reply> rates(TimePoint now);

    QJsonArray &changeLog(Business &business, TimePoint now);
    std::optional<Reply> changes(const std::string &brandID, TimePoint now);
    std::optional<Reply> target(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> preview(const QJsonObject &body, TimePoint now);
    std::optional<Reply> undo(const QJsonObject &body, TimePoint now);
    std::optional<Reply> apply(const QString &changeID, const QJsonObject &body, TimePoint now);
    std::optional<Reply> cancel(const QString &changeID);
    QJsonObject previewOf(Business &business, Campaign &campaign, const QString &action,
                          std::optional<double> amount) const;
};

} // namespace kivo::test
