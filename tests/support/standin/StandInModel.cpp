#include "StandInModel.h"

#include "FixtureText.h"
#include "KeptFile.h"

#include <QDate>
#include <QDateTime>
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

namespace {

// How far back each business's history reaches.
constexpr int historyDays = 400;
// The whole days before today that the weekday card sums.
constexpr int weekdayDays = 30;

QString qs(const std::string &text)
{
    return QString::fromStdString(text);
}

QString qs(const char *text)
{
    return QString::fromUtf8(text);
}

std::string compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

StandInModel::Reply ok(const QJsonObject &object)
{
    return {200, compact(object)};
}

StandInModel::Reply refusal(int status, const char *detail)
{
    return {status, compact(QJsonObject{{qs("detail"), qs(detail)}})};
}

double round2(double value)
{
    return std::round(value * 100) / 100;
}

double round1(double value)
{
    return std::round(value * 10) / 10;
}

QJsonValue percentChange(double current, double previous)
{
    if (previous == 0)
        return QJsonValue(QJsonValue::Null);
    return round1((current - previous) / std::fabs(previous) * 100);
}

// A share's change is the difference of the two shares, in percentage points.
QJsonValue pointsChange(double current, bool hasPrevious, double previous)
{
    if (!hasPrevious)
        return QJsonValue(QJsonValue::Null);
    return round2(current - previous);
}

std::optional<QDate> isoDate(const std::string &text)
{
    static const std::regex shape("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
    if (!std::regex_match(text, shape))
        return std::nullopt;
    const QDate date = QDate::fromString(qs(text), Qt::ISODate);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::string isoText(const QDate &date)
{
    return date.toString(Qt::ISODate).toStdString();
}

std::optional<std::string> param(const StandInModel::Query &query, const char *key)
{
    const auto found = query.find(key);
    if (found == query.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> readFile(const std::filesystem::path &path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::uint64_t fnv1a(std::string_view text)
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

std::string randomHex(int bytes)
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

QString monthLabel(const QDate &first)
{
    static constexpr const char *names[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
    return qs(names[first.month() - 1]) + u" "_s + QString::number(first.year());
}

// Money in a sentence: the currency code and a whole amount with thousands marks.
QString moneyText(double amount, const QString &currency)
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
    bool baseActive = false; // as in the history
    double baseBudget = 0;
    bool active = false; // as changed since
    double budget = 0;
    double roas = 2.5;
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
    std::map<qint64, Day> days; // whole days by Julian day
    std::set<QString> readAlerts;
    std::map<QString, Proposal> decisions;
    std::optional<QJsonArray> changeLog; // newest first, once first read
    bool logWritten = false;             // the log holds the owner's changes
};

} // namespace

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
    };
    std::optional<Figure> figure(Business &business, const QString &name, TimePoint now);
    QJsonValue withFigures(Business &business, const QJsonValue &value, TimePoint now);
    std::optional<Reply> texts(const std::string &fixtureName, const std::string &brandID, TimePoint now);

    std::optional<Reply> metrics(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> chart(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> goals(const std::string &brandID, TimePoint now);
    std::optional<Reply> months(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> returns(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> campaigns(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> metaOverview(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> googleOverview(const std::string &brandID, const Query &query, TimePoint now);
    std::optional<Reply> weekdays(const std::string &brandID, TimePoint now);
    std::optional<Reply> alerts(const std::string &brandID, TimePoint now);
    std::optional<Reply> markRead(const std::string &brandID, const QJsonObject &body, TimePoint now);
    std::optional<Reply> operating(const std::string &brandID, TimePoint now);
    std::optional<Reply> review(const std::string &brandID, const QString &proposalID, const QJsonObject &body,
                                TimePoint now);
    std::optional<Reply> chat(const std::string &brandID, const QJsonObject &body, TimePoint now);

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

std::optional<QJsonObject> StandInModel::Impl::fixture(const std::string &name, const std::string &brandID,
                                                       TimePoint now) const
{
    static const std::regex plainID("^[A-Za-z0-9_-]{1,128}$");
    std::optional<std::string> text;
    if (std::regex_match(brandID, plainID))
        text = readFile(root / (name + "@" + brandID + ".json"));
    if (!text)
        text = readFile(root / (name + ".json"));
    if (!text)
        return std::nullopt;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(FixtureText::filled(*text, brandID, now)));
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

Business &StandInModel::Impl::business(const std::string &brandID, TimePoint now)
{
    if (const auto found = businesses.find(brandID); found != businesses.end())
        return found->second;
    Business business;
    business.id = brandID;
    business.seed = fnv1a(brandID);

    const QJsonObject readiness =
        fixture("brain/recovery/readiness", brandID, now).value_or(QJsonObject()).value(qs("data")).toObject();
    business.zone = QTimeZone(readiness.value(qs("timezone")).toString().toUtf8());
    if (!business.zone.isValid())
        business.zone = QTimeZone::utc();
    business.currency = readiness.value(qs("currency")).toString(qs("INR"));
    business.name = qs(brandID);
    for (const QJsonValue brand : fixture("brands", "", now).value_or(QJsonObject()).value(qs("data")).toArray()) {
        if (brand.toObject().value(qs("brand_id")).toString() == qs(brandID))
            business.name = brand.toObject().value(qs("name")).toString(business.name);
    }

    // The scale follows the business's own fixtures: its month's sales goal, else its
    // week's sales, and its average order.
    const QJsonObject metrics =
        fixture("overview/metrics", brandID, now).value_or(QJsonObject()).value(qs("data")).toObject();
    const double weekSales = metrics.value(qs("revenue")).toObject().value(qs("value")).toDouble();
    const double orderValue = metrics.value(qs("aov")).toObject().value(qs("value")).toDouble();
    const double monthlyGoal = fixture("goals", brandID, now)
                                   .value_or(QJsonObject())
                                   .value(qs("data"))
                                   .toObject()
                                   .value(qs("goals"))
                                   .toObject()
                                   .value(qs("monthly_sales"))
                                   .toDouble();
    if (monthlyGoal > 0)
        business.dailySales = monthlyGoal / 31;
    else if (weekSales > 0)
        business.dailySales = weekSales / 7;
    if (orderValue > 0)
        business.orderValue = orderValue;

    std::map<QString, double> metaReturns;
    for (const QJsonValue row : fixture("facebook/overview", brandID, now)
                                    .value_or(QJsonObject())
                                    .value(qs("data"))
                                    .toObject()
                                    .value(qs("campaigns"))
                                    .toArray()) {
        const QJsonObject o = row.toObject();
        const double spend = o.value(qs("spend")).toDouble();
        if (spend > 0)
            metaReturns[o.value(qs("id")).toString()] = o.value(qs("revenue")).toDouble() / spend;
    }
    for (const QJsonValue row :
         fixture("campaigns", brandID, now).value_or(QJsonObject()).value(qs("data")).toArray()) {
        const QJsonObject o = row.toObject();
        Campaign campaign;
        campaign.id = o.value(qs("campaign_id")).toString();
        campaign.name = o.value(qs("name")).toString();
        campaign.baseActive = campaign.active = o.value(qs("status")).toString() == qs("active");
        campaign.baseBudget = campaign.budget = o.value(qs("daily_budget")).toDouble();
        if (const auto found = metaReturns.find(campaign.id); found != metaReturns.end())
            campaign.roas = found->second;
        else if (o.value(qs("roas")).toDouble() > 0)
            campaign.roas = o.value(qs("roas")).toDouble();
        if (!campaign.id.isEmpty())
            business.campaigns.push_back(campaign);
    }
    for (const QJsonValue row : fixture("google/overview", brandID, now)
                                    .value_or(QJsonObject())
                                    .value(qs("data"))
                                    .toObject()
                                    .value(qs("campaigns"))
                                    .toArray()) {
        const QJsonObject o = row.toObject();
        const double weekSpend = o.value(qs("spend")).toDouble();
        GoogleCampaign campaign{o.value(qs("id")).toString(), weekSpend / 7,
                                weekSpend > 0 ? o.value(qs("revenue")).toDouble() / weekSpend : 0};
        business.google.push_back(campaign);
    }
    if (const auto found = kept.find(brandID); found != kept.end()) {
        restore(business, found->second);
        kept.erase(found);
    }
    return businesses.emplace(brandID, std::move(business)).first->second;
}

QDate StandInModel::Impl::today(const Business &business, TimePoint now) const
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toTimeZone(business.zone).date();
}

const Day &StandInModel::Impl::wholeDay(Business &business, const QDate &date)
{
    const qint64 julian = date.toJulianDay();
    if (const auto found = business.days.find(julian); found != business.days.end())
        return found->second;

    Draw draw(business.seed ^ (std::uint64_t(julian) * 0x9e3779b97f4a7c15ull));
    static constexpr double weekday[] = {0.95, 0.93, 0.96, 1.0, 1.04, 1.09, 1.03}; // Monday first
    const double season = 1 + 0.08 * std::sin(2 * M_PI * (date.dayOfYear() - 80) / 365.25);
    const double trend = std::clamp(1 + 0.0004 * double(julian - QDate(2026, 6, 1).toJulianDay()), 0.6, 1.6);
    const double demand = weekday[date.dayOfWeek() - 1] * season * trend;

    Day day;
    day.present = true;
    day.orders = std::lround(business.dailySales / business.orderValue * demand * draw.between(0.85, 1.15));
    day.sales = round2(double(day.orders) * business.orderValue * draw.between(0.93, 1.07));
    for (const Campaign &campaign : business.campaigns) {
        const double spend = campaign.baseActive ? round2(campaign.baseBudget * draw.between(0.8, 1.0)) : 0;
        const double revenue = round2(spend * campaign.roas * draw.between(0.75, 1.25));
        day.metaSpend.push_back(spend);
        day.metaRevenue.push_back(revenue);
        day.metaPurchases.push_back(std::lround(revenue / business.orderValue));
    }
    for (const GoogleCampaign &campaign : business.google) {
        const double spend = round2(campaign.daily * draw.between(0.8, 1.1));
        const double revenue = round2(spend * campaign.roas * draw.between(0.8, 1.2));
        day.googleSpend.push_back(spend);
        day.googleRevenue.push_back(revenue);
        day.googleConversions.push_back(round1(revenue / business.orderValue));
    }
    day.returns = std::lround(double(day.orders) * draw.between(0.08, 0.14));
    day.codOrders = std::lround(double(day.orders) * 0.55);
    day.codReturns = std::min(day.codOrders, std::lround(double(day.returns) * 0.82));
    day.returnedValue = round2(double(day.returns) * business.orderValue);
    day.profit = round2(day.sales * 0.46 - day.spend() - day.returnedValue * 0.18);
    return business.days.emplace(julian, std::move(day)).first->second;
}

Day StandInModel::Impl::day(Business &business, const QDate &date, TimePoint now)
{
    const QDate current = today(business, now);
    if (date > current || date < current.addDays(-historyDays))
        return Day{};
    Day day = wholeDay(business, date);
    if (date != current)
        return day;

    // Today counts only the part of the day gone by in the business's zone.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toTimeZone(business.zone);
    const double share = std::clamp(local.time().msecsSinceStartOfDay() / 86'400'000.0, 0.0, 1.0);
    const auto amount = [share](double value) { return round2(value * share); };
    const auto count = [share](long value) { return long(std::floor(double(value) * share)); };
    day.orders = count(day.orders);
    day.returns = std::min(day.orders, count(day.returns));
    day.codOrders = std::min(day.orders, count(day.codOrders));
    day.codReturns = std::min({day.codOrders, day.returns, count(day.codReturns)});
    day.sales = amount(day.sales);
    day.returnedValue = amount(day.returnedValue);
    for (auto *values : {&day.metaSpend, &day.metaRevenue, &day.googleSpend, &day.googleRevenue})
        std::transform(values->begin(), values->end(), values->begin(), amount);
    for (long &value : day.metaPurchases)
        value = count(value);
    for (double &value : day.googleConversions)
        value = round1(value * share);
    day.profit = round2(day.sales * 0.46 - day.spend() - day.returnedValue * 0.18);
    return day;
}

Sum StandInModel::Impl::sum(Business &business, const QDate &first, const QDate &last, TimePoint now)
{
    Sum total;
    for (QDate date = first; date <= last; date = date.addDays(1))
        total.add(day(business, date, now));
    return total;
}

std::optional<std::pair<QDate, QDate>> StandInModel::Impl::window(const Business &business, const Query &query,
                                                                  TimePoint now, int defaultDays) const
{
    for (const auto &[startKey, endKey] : {std::pair{"start_date", "end_date"}, std::pair{"from_date", "to_date"}}) {
        const auto start = param(query, startKey);
        const auto end = param(query, endKey);
        if (!start && !end)
            continue;
        const auto first = start ? isoDate(*start) : std::nullopt;
        const auto last = end ? isoDate(*end) : std::nullopt;
        if (!first || !last || *last < *first || first->daysTo(*last) > 2 * historyDays)
            return std::nullopt;
        return std::pair{*first, *last};
    }
    int days = defaultDays;
    if (const auto text = param(query, "days")) {
        static const std::regex number("^[0-9]{1,3}$");
        if (!std::regex_match(*text, number))
            return std::nullopt;
        days = std::stoi(*text);
    }
    if (days < 1)
        return std::nullopt;
    // As the service counts: one day is today, more are the whole days before it.
    const QDate current = today(business, now);
    if (days == 1)
        return std::pair{current, current};
    return std::pair{current.addDays(-days), current.addDays(-1)};
}

void StandInModel::Impl::weekdaySums(Business &business, TimePoint now, double spend[7], double sales[7])
{
    // The card says "Last 30 days": the same 30 whole days the other screens' 30 days are.
    const QDate current = today(business, now);
    for (int back = 1; back <= weekdayDays; ++back) {
        const QDate date = current.addDays(-back);
        const Day one = day(business, date, now);
        spend[date.dayOfWeek() - 1] += one.spend();
        sales[date.dayOfWeek() - 1] += one.sales;
    }
}

StandInModel::Impl::Start StandInModel::Impl::start(const std::string &fixtureName, const std::string &brandID,
                                                    TimePoint now, const Query *period)
{
    Start s;
    auto base = fixture(fixtureName, brandID, now);
    if (!base)
        return s;
    s.business = &business(brandID, now);
    s.answer = withFigures(*s.business, *base, now).toObject();
    if (period) {
        const auto span = window(*s.business, *period, now, 7);
        if (!span) {
            s.otherwise = refusal(422, "Unsupported date range");
            return s;
        }
        std::tie(s.first, s.last) = *span;
        s.total = sum(*s.business, s.first, s.last, now);
    }
    s.go = true;
    return s;
}

// The figures a fixture's sentences may name, so a report, a ledger row or an alert says
// what the other screens show. N counts whole days back from yesterday, as the 7- and
// 30-day screens do; "change" compares them with the N days before. "proposals" counts
// the suggestions of the business's current cycle in that state as decided so far
// (pending_review, approved, rejected), plus the earlier ones given as BASE, so the ledger
// counts what the owner decided.
//   sales:N spend:N profit:N orders:N roas:N sales_change:N spend_change:N
//   campaign_roas:ID:N campaign_spend:ID:N budget:ID best_weekday best_weekday_roas
//   proposals:STATE proposals:STATE:BASE
std::optional<StandInModel::Impl::Figure> StandInModel::Impl::figure(Business &b, const QString &name, TimePoint now)
{
    const QStringList parts = name.split(QLatin1Char(':'));
    const QString &kind = parts.first();
    const QDate current = today(b, now);
    const auto days = [&](const QString &text) -> std::optional<int> {
        bool number = false;
        const int count = text.toInt(&number);
        return number && count >= 1 && count <= historyDays / 2 ? std::optional<int>(count) : std::nullopt;
    };
    const auto money = [&](double amount) { return Figure{round2(amount), moneyText(amount, b.currency)}; };
    const auto ratio = [](double a, double c) {
        const double value = c > 0 ? round1(a / c) : 0.0;
        return Figure{value, QString::number(value, 'f', 1)};
    };
    const auto change = [](double current, double before) {
        const double value = before != 0 ? round1((current - before) / std::fabs(before) * 100) : 0.0;
        return Figure{value, (value >= 0 ? qs("up ") : qs("down ")) + QString::number(std::fabs(value), 'f', 1)
                                 + QLatin1Char('%')};
    };
    const auto campaign = [&](const QString &id) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < b.campaigns.size(); ++i) {
            if (b.campaigns[i].id == id)
                return i;
        }
        return std::nullopt;
    };

    if (parts.size() == 2 && kind == qs("budget")) {
        if (const auto i = campaign(parts[1]))
            return money(b.campaigns[*i].baseBudget); // the history's budget, which writes leave alone
        return std::nullopt;
    }
    if ((parts.size() == 2 || parts.size() == 3) && kind == qs("proposals")) {
        bool number = parts.size() == 2;
        const long base = parts.size() == 3 ? parts[2].toLong(&number) : 0;
        if (!number || base < 0)
            return std::nullopt;
        long count = base;
        for (const QJsonValue value : fixture("brain/recovery/operating", b.id, now)
                                          .value_or(QJsonObject())
                                          .value(qs("data"))
                                          .toObject()
                                          .value(qs("proposals"))
                                          .toArray()) {
            const QJsonObject proposal = value.toObject();
            const auto decided = b.decisions.find(proposal.value(qs("proposal_id")).toString());
            const QString state =
                decided != b.decisions.end() ? decided->second.state : proposal.value(qs("state")).toString();
            if (state == parts[1])
                ++count;
        }
        return Figure{double(count), QLocale(QLocale::English).toString(qlonglong(count))};
    }
    if (parts.size() == 1 && kind.startsWith(qs("best_weekday"))) {
        double spend[7] = {}, sales[7] = {};
        weekdaySums(b, now, spend, sales);
        int best = 0;
        for (int i = 1; i < 7; ++i) {
            if (spend[i] > 0 && (spend[best] == 0 || sales[i] / spend[i] > sales[best] / spend[best]))
                best = i;
        }
        if (kind == qs("best_weekday"))
            return Figure{double(best + 1), QLocale(QLocale::English).dayName(best + 1)};
        if (kind == qs("best_weekday_roas"))
            return ratio(sales[best], spend[best]);
        return std::nullopt;
    }
    if (parts.size() == 3 && kind.startsWith(qs("campaign_"))) {
        const auto i = campaign(parts[1]);
        const auto count = days(parts[2]);
        if (!i || !count)
            return std::nullopt;
        const Sum total = sum(b, current.addDays(-*count), current.addDays(-1), now);
        const double spend = *i < total.metaSpend.size() ? total.metaSpend[*i] : 0;
        const double revenue = *i < total.metaRevenue.size() ? total.metaRevenue[*i] : 0;
        if (kind == qs("campaign_roas"))
            return ratio(revenue, spend);
        if (kind == qs("campaign_spend"))
            return money(spend);
        return std::nullopt;
    }
    const auto count = parts.size() == 2 ? days(parts[1]) : std::nullopt;
    if (!count)
        return std::nullopt;
    const Sum total = sum(b, current.addDays(-*count), current.addDays(-1), now);
    if (kind == qs("sales"))
        return money(total.sales);
    if (kind == qs("spend"))
        return money(total.spend);
    if (kind == qs("profit"))
        return money(total.profit);
    if (kind == qs("orders"))
        return Figure{double(total.orders), QLocale(QLocale::English).toString(qlonglong(total.orders))};
    if (kind == qs("roas"))
        return ratio(total.sales, total.spend);
    const Sum before = sum(b, current.addDays(-2 * *count), current.addDays(-*count - 1), now);
    if (kind == qs("sales_change"))
        return change(total.sales, before.sales);
    if (kind == qs("spend_change"))
        return change(total.spend, before.spend);
    return std::nullopt;
}

QJsonValue StandInModel::Impl::withFigures(Business &b, const QJsonValue &value, TimePoint now)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            *it = withFigures(b, *it, now);
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array.replace(i, withFigures(b, array[i], now));
        return array;
    }
    if (!value.isString() || !value.toString().contains(qs("{{")))
        return value;
    static const QRegularExpression mark(qs("\\{\\{([a-z_]+(?::[A-Za-z0-9_-]+)*)\\}\\}"));
    const QString text = value.toString();
    // A string that is one figure and nothing else stands for its number.
    if (const auto whole = mark.match(text); whole.hasMatch() && whole.capturedLength() == text.size()) {
        if (const auto found = figure(b, whole.captured(1), now))
            return found->value;
        return value;
    }
    QString out;
    qsizetype done = 0;
    for (auto it = mark.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const auto found = figure(b, match.captured(1), now);
        out += text.mid(done, match.capturedStart() - done);
        out += found ? found->text : match.captured(0);
        done = match.capturedEnd();
    }
    return out + text.mid(done);
}

std::optional<StandInModel::Reply> StandInModel::Impl::texts(const std::string &fixtureName, const std::string &brandID,
                                                             TimePoint now)
{
    const Start s = start(fixtureName, brandID, now);
    if (!s.go)
        return s.otherwise;
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::metrics(const std::string &brandID, const Query &query,
                                                               TimePoint now)
{
    const Start s = start("overview/metrics", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    Business &b = *s.business;
    const QDate first = s.first;
    const QDate last = s.last;
    const qint64 length = first.daysTo(last) + 1;
    const Sum &current = s.total;

    // The period before, of the same length; today is set against yesterday up to the same hour.
    Sum previous;
    const QDate currentDay = today(b, now);
    if (length == 1 && first == currentDay) {
        const Day whole = wholeDay(b, currentDay);
        const double share = whole.sales > 0 ? current.sales / whole.sales : 0;
        const Day yesterday = day(b, currentDay.addDays(-1), now);
        previous.add(yesterday);
        previous.sales *= share;
        previous.spend *= share;
        previous.profit *= share;
        previous.orders = long(double(previous.orders) * share);
        previous.returns = long(double(previous.returns) * share);
    } else {
        previous = sum(b, first.addDays(-length), first.addDays(-1), now);
    }

    QJsonArray salesLine, spendLine, profitLine, ordersLine, roasLine;
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        const Day one = day(b, date, now);
        if (!one.present)
            continue;
        salesLine.append(one.sales);
        spendLine.append(round2(one.spend()));
        profitLine.append(one.profit);
        ordersLine.append(double(one.orders));
        roasLine.append(one.spend() > 0 ? std::round(one.sales / one.spend() * 100) / 100 : 0.0);
    }
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const double roas = ratio(current.sales, current.spend);
    const double orderValue = ratio(current.sales, double(current.orders));
    const double returnRate = ratio(double(current.returns), double(current.orders)) * 100;
    const bool complete = current.days == length;
    const QString coverage = complete ? qs("complete") : qs("partial");

    const QJsonObject given = s.answer.value(qs("data")).toObject();
    QJsonObject data;
    const auto put = [&](const char *key, QJsonObject value) {
        if (given.contains(qs(key)))
            data.insert(qs(key), value);
    };
    put("spend", {{qs("value"), round2(current.spend)},
                  {qs("change"), percentChange(current.spend, previous.spend)},
                  {qs("sparkline"), spendLine},
                  {qs("coverage"), coverage}});
    put("revenue", {{qs("value"), round2(current.sales)},
                    {qs("change"), percentChange(current.sales, previous.sales)},
                    {qs("sparkline"), salesLine},
                    {qs("coverage"), coverage}});
    put("roas", {{qs("value"), std::round(roas * 10000) / 10000},
                 {qs("change"), percentChange(roas, ratio(previous.sales, previous.spend))},
                 {qs("sparkline"), roasLine}});
    put("purchases", {{qs("value"), double(current.orders)},
                      {qs("change"), percentChange(double(current.orders), double(previous.orders))},
                      {qs("sparkline"), ordersLine}});
    put("aov", {{qs("value"), round2(orderValue)},
                {qs("change"), percentChange(orderValue, ratio(previous.sales, double(previous.orders)))}});
    put("profit", {{qs("value"), round2(current.profit)},
                   {qs("change"), percentChange(current.profit, previous.profit)},
                   {qs("sparkline"), profitLine}});
    put("rto", {{qs("value"), round1(returnRate)},
                {qs("change"), pointsChange(returnRate, previous.orders > 0,
                                            ratio(double(previous.returns), double(previous.orders)) * 100)}});

    QJsonObject meta = s.answer.value(qs("meta")).toObject();
    meta.insert(qs("brand_id"), qs(brandID));
    const double coveragePct = round1(100.0 * current.days / double(length));
    meta.insert(qs("data_health"), QJsonObject{{qs("days_requested"), double(length)},
                                               {qs("days_with_data"), current.days},
                                               {qs("coverage_pct"), coveragePct},
                                               {qs("status"), complete ? qs("healthy") : qs("partial")}});
    return ok({{qs("data"), data}, {qs("meta"), meta}});
}

std::optional<StandInModel::Reply> StandInModel::Impl::chart(const std::string &brandID, const Query &query,
                                                             TimePoint now)
{
    Start s = start("overview/revenue-chart", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    QJsonArray rows;
    for (QDate date = s.first; date <= s.last; date = date.addDays(1)) {
        const Day one = day(*s.business, date, now);
        if (one.present)
            rows.append(QJsonObject{
                {qs("date"), qs(isoText(date))}, {qs("revenue"), one.sales}, {qs("spend"), round2(one.spend())}});
    }
    s.answer.insert(qs("data"), rows);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::goals(const std::string &brandID, TimePoint now)
{
    Start s = start("goals", brandID, now);
    if (!s.go)
        return s.otherwise;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    data.insert(qs("today"), qs(isoText(today(*s.business, now))));
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::months(const std::string &brandID, const Query &query,
                                                              TimePoint now)
{
    Start s = start("analytics/rto/pnl", brandID, now);
    if (!s.go)
        return s.otherwise;
    Business &b = *s.business;
    int count = 6;
    if (const auto text = param(query, "months")) {
        static const std::regex number("^[0-9]{1,2}$");
        if (!std::regex_match(*text, number) || std::stoi(*text) < 1 || std::stoi(*text) > 24)
            return refusal(422, "Unsupported months");
        count = std::stoi(*text);
    }
    const QDate current = today(b, now);
    const QDate thisMonth(current.year(), current.month(), 1);
    QJsonArray rows;
    for (int back = count - 1; back >= 0; --back) {
        const QDate first = thisMonth.addMonths(-back);
        const QDate end = first.addDays(first.daysInMonth() - 1);
        const Sum month = sum(b, first, std::min(end, current), now);
        if (month.days == 0)
            continue;
        rows.append(QJsonObject{
            {qs("label"), monthLabel(first)},
            {qs("gross_revenue"), round2(month.sales)},
            {qs("true_net_profit"), round2(month.profit)},
            {qs("rto_rate_orders"), month.orders > 0 ? round1(100.0 * month.returns / month.orders) : 0.0},
            // Returns settle about a month after the month ends.
            {qs("matured"), end.addDays(30) < current},
        });
    }
    s.answer.insert(qs("data"), rows);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::returns(const std::string &brandID, const Query &query,
                                                               TimePoint now)
{
    // A business that tracks no deliveries has nothing to count.
    const auto tracked = fixture("analytics/rto", brandID, now);
    const QJsonObject given = tracked.value_or(QJsonObject()).value(qs("data")).toObject();
    if (given.value(qs("source")).toString() == qs("none") || !given.value(qs("overview")).isObject())
        return std::nullopt;
    Start s = start("analytics/rto", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    const Sum &total = s.total;
    const auto rate = [](long part, long whole) { return whole > 0 ? round1(100.0 * part / whole) : 0.0; };
    data.insert(qs("overview"), QJsonObject{
                                    {qs("rto_rate"), rate(total.returns, total.orders)},
                                    {qs("total_orders"), double(total.orders)},
                                    {qs("rto_orders"), double(total.returns)},
                                    {qs("revenue_lost"), round2(total.returnedValue)},
                                    {qs("logistics_cost"), round2(total.returnedValue * 0.18)},
                                });
    const long prepaidOrders = total.orders - total.codOrders;
    const long prepaidReturns = total.returns - total.codReturns;
    data.insert(qs("by_payment"), QJsonArray{
                                      QJsonObject{{qs("method"), qs("COD")},
                                                  {qs("rto_rate"), rate(total.codReturns, total.codOrders)},
                                                  {qs("orders"), double(total.codOrders)}},
                                      QJsonObject{{qs("method"), qs("prepaid")},
                                                  {qs("rto_rate"), rate(prepaidReturns, prepaidOrders)},
                                                  {qs("orders"), double(prepaidOrders)}},
                                  });
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::campaigns(const std::string &brandID, const Query &query,
                                                                 TimePoint now)
{
    Start s = start("campaigns", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    const Business &b = *s.business;
    const Sum &total = s.total;
    QJsonArray rows;
    for (const QJsonValue row : s.answer.value(qs("data")).toArray()) {
        QJsonObject o = row.toObject();
        for (std::size_t i = 0; i < b.campaigns.size(); ++i) {
            const Campaign &campaign = b.campaigns[i];
            if (campaign.id != o.value(qs("campaign_id")).toString())
                continue;
            const double spend = i < total.metaSpend.size() ? total.metaSpend[i] : 0;
            const double revenue = i < total.metaRevenue.size() ? total.metaRevenue[i] : 0;
            o.insert(qs("status"), campaign.active ? qs("active") : qs("paused"));
            o.insert(qs("daily_budget"), campaign.budget);
            o.insert(qs("spend"), round2(spend));
            o.insert(qs("roas"), spend > 0 ? round2(revenue / spend) : 0.0);
            o.insert(qs("purchases"), double(i < total.metaPurchases.size() ? total.metaPurchases[i] : 0));
        }
        rows.append(o);
    }
    s.answer.insert(qs("data"), rows);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::metaOverview(const std::string &brandID, const Query &query,
                                                                    TimePoint now)
{
    Start s = start("facebook/overview", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    const Business &b = *s.business;
    const Sum &total = s.total;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    QJsonArray rows;
    for (const QJsonValue row : data.value(qs("campaigns")).toArray()) {
        QJsonObject o = row.toObject();
        for (std::size_t i = 0; i < b.campaigns.size() && i < total.metaSpend.size(); ++i) {
            if (b.campaigns[i].id != o.value(qs("id")).toString())
                continue;
            const double spend = total.metaSpend[i];
            o.insert(qs("spend"), round2(spend));
            o.insert(qs("revenue"), round2(total.metaRevenue[i]));
            o.insert(qs("purchases"), double(total.metaPurchases[i]));
            o.insert(qs("roas"), spend > 0 ? round2(total.metaRevenue[i] / spend) : 0.0);
        }
        rows.append(o);
    }
    data.insert(qs("campaigns"), rows);
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::googleOverview(const std::string &brandID, const Query &query,
                                                                      TimePoint now)
{
    Start s = start("google/overview", brandID, now, &query);
    if (!s.go)
        return s.otherwise;
    const Sum &total = s.total;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    QJsonArray rows;
    double spend = 0, revenue = 0, conversions = 0;
    const QJsonArray given = data.value(qs("campaigns")).toArray();
    for (qsizetype i = 0; i < given.size(); ++i) {
        QJsonObject o = given[i].toObject();
        if (std::size_t(i) < total.googleSpend.size()) {
            o.insert(qs("spend"), round2(total.googleSpend[i]));
            o.insert(qs("revenue"), round2(total.googleRevenue[i]));
            o.insert(qs("conversions"), round1(total.googleConversions[i]));
            spend += total.googleSpend[i];
            revenue += total.googleRevenue[i];
            conversions += total.googleConversions[i];
        }
        rows.append(o);
    }
    data.insert(qs("campaigns"), rows);
    data.insert(qs("kpis"), QJsonObject{{qs("spend"), round2(spend)},
                                        {qs("revenue"), round2(revenue)},
                                        {qs("conversions"), round1(conversions)},
                                        {qs("roas"), spend > 0 ? round2(revenue / spend) : 0.0}});
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::weekdays(const std::string &brandID, TimePoint now)
{
    Start s = start("overview/day-of-week", brandID, now);
    if (!s.go)
        return s.otherwise;
    double spend[7] = {}, sales[7] = {};
    weekdaySums(*s.business, now, spend, sales);
    static constexpr const char *names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    QJsonArray rows;
    for (int i = 0; i < 7; ++i)
        rows.append(QJsonObject{{qs("day"), qs(names[i])},
                                {qs("roas"), spend[i] > 0 ? round1(sales[i] / spend[i]) : 0.0},
                                {qs("spend"), round2(spend[i])}});
    s.answer.insert(qs("data"), rows);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::alerts(const std::string &brandID, TimePoint now)
{
    Start s = start("alerts", brandID, now);
    if (!s.go)
        return s.otherwise;
    const Business &b = *s.business;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    QJsonArray list;
    int unread = 0;
    for (const QJsonValue value : data.value(qs("alerts")).toArray()) {
        QJsonObject alert = value.toObject();
        if (b.readAlerts.count(alert.value(qs("alert_id")).toString()) > 0)
            alert.insert(qs("read"), true);
        if (!alert.value(qs("read")).toBool())
            ++unread;
        list.append(alert);
    }
    data.insert(qs("alerts"), list);
    data.insert(qs("unread"), unread);
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::markRead(const std::string &brandID, const QJsonObject &body,
                                                                TimePoint now)
{
    const Start s = start("alerts", brandID, now);
    if (!s.go)
        return s.otherwise;
    Business &b = *s.business;
    const bool all = body.value(qs("all")).toBool();
    std::set<QString> asked;
    for (const QJsonValue id : body.value(qs("ids")).toArray())
        asked.insert(id.toString());
    int updated = 0;
    for (const QJsonValue value : s.answer.value(qs("data")).toObject().value(qs("alerts")).toArray()) {
        const QJsonObject alert = value.toObject();
        const QString id = alert.value(qs("alert_id")).toString();
        if ((all || asked.count(id) > 0) && !alert.value(qs("read")).toBool() && b.readAlerts.insert(id).second)
            ++updated;
    }
    return ok({{qs("data"), QJsonObject{{qs("updated"), updated}}}});
}

std::optional<StandInModel::Reply> StandInModel::Impl::operating(const std::string &brandID, TimePoint now)
{
    Start s = start("brain/recovery/operating", brandID, now);
    if (!s.go)
        return s.otherwise;
    const Business &b = *s.business;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    QJsonArray proposals;
    for (const QJsonValue value : data.value(qs("proposals")).toArray()) {
        QJsonObject proposal = value.toObject();
        if (const auto found = b.decisions.find(proposal.value(qs("proposal_id")).toString());
            found != b.decisions.end()) {
            proposal.insert(qs("state"), found->second.state);
            proposal.insert(qs("version"), double(found->second.version));
            if (!found->second.note.isEmpty())
                proposal.insert(qs("note"), found->second.note);
        }
        proposals.append(proposal);
    }
    data.insert(qs("proposals"), proposals);
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::review(const std::string &brandID, const QString &proposalID,
                                                              const QJsonObject &body, TimePoint now)
{
    const Start s = start("brain/recovery/operating", brandID, now);
    if (!s.go)
        return s.otherwise;
    Business &b = *s.business;
    std::optional<Proposal> current;
    for (const QJsonValue value : s.answer.value(qs("data")).toObject().value(qs("proposals")).toArray()) {
        const QJsonObject proposal = value.toObject();
        if (proposal.value(qs("proposal_id")).toString() == proposalID)
            current =
                Proposal{proposal.value(qs("state")).toString(), qint64(proposal.value(qs("version")).toDouble())};
    }
    if (!current)
        return std::nullopt;
    if (const auto found = b.decisions.find(proposalID); found != b.decisions.end())
        current = found->second;
    const QString decision = body.value(qs("decision")).toString();
    if (decision != qs("approved") && decision != qs("rejected"))
        return refusal(422, "Decision must be approved or rejected");
    if (body.value(qs("note")).toString().trimmed().isEmpty())
        return refusal(422, "A note is required");
    if (qint64(body.value(qs("expected_version")).toDouble(-1)) != current->version
        || current->state != qs("pending_review"))
        return refusal(409, "This suggestion changed since it was read");
    b.decisions[proposalID] = Proposal{decision, current->version + 1, body.value(qs("note")).toString().trimmed()};
    return ok({{qs("data"), QJsonObject{{qs("status"), qs("recorded")}}}});
}

std::optional<StandInModel::Reply> StandInModel::Impl::chat(const std::string &brandID, const QJsonObject &body,
                                                            TimePoint now)
{
    Start s = start("ai/chat.post", brandID, now);
    if (!s.go)
        return s.otherwise;
    Business &b = *s.business;
    QString question;
    for (const QJsonValue message : body.value(qs("messages")).toArray()) {
        if (message.toObject().value(qs("role")).toString() == qs("user"))
            question = message.toObject().value(qs("content")).toString();
    }
    const QDate current = today(b, now);
    const Sum week = sum(b, current.addDays(-7), current.addDays(-1), now);
    const Sum before = sum(b, current.addDays(-14), current.addDays(-8), now);
    const double roas = week.spend > 0 ? week.sales / week.spend : 0;
    QString reply = qs("Over the last 7 days %1 sold %2 in %3 orders on %4 of ad spend, a return of %5 on ads, ")
                        .arg(b.name, moneyText(week.sales, b.currency), QString::number(week.orders),
                             moneyText(week.spend, b.currency), QString::number(roas, 'f', 1));
    const double change = before.sales > 0 ? (week.sales - before.sales) / before.sales * 100 : 0;
    reply += change >= 0 ? qs("sales up %1% on the week before; profit came to %2.")
                         : qs("sales down %1% on the week before; profit came to %2.");
    reply = reply.arg(QString::number(std::fabs(change), 'f', 1), moneyText(week.profit, b.currency));
    if (!question.trimmed().isEmpty())
        reply = qs("You asked: “%1”. ").arg(question.trimmed().left(200)) + reply;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    data.insert(qs("reply"), reply);
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

QJsonArray &StandInModel::Impl::changeLog(Business &business, TimePoint now)
{
    if (!business.changeLog) {
        business.changeLog = fixture("connect/changes", business.id, now)
                                 .value_or(QJsonObject())
                                 .value(qs("data"))
                                 .toObject()
                                 .value(qs("changes"))
                                 .toArray();
    }
    return *business.changeLog;
}

std::optional<StandInModel::Reply> StandInModel::Impl::changes(const std::string &brandID, TimePoint now)
{
    Start s = start("connect/changes", brandID, now);
    if (!s.go)
        return s.otherwise;
    QJsonObject data = s.answer.value(qs("data")).toObject();
    data.insert(qs("changes"), changeLog(*s.business, now));
    s.answer.insert(qs("data"), data);
    return ok(s.answer);
}

std::optional<StandInModel::Reply> StandInModel::Impl::target(const std::string &brandID, const Query &query,
                                                              TimePoint now)
{
    Business &b = business(brandID, now);
    const auto id = param(query, "object_id");
    if (!id)
        return std::nullopt;
    for (const Campaign &campaign : b.campaigns) {
        if (campaign.id == qs(*id))
            return ok({{qs("data"), QJsonObject{{qs("target_id"), campaign.id},
                                                {qs("name"), campaign.name},
                                                {qs("object_type"), qs("campaign")},
                                                {qs("status"), campaign.active ? qs("ACTIVE") : qs("PAUSED")},
                                                {qs("budget_field"), qs("daily_budget")},
                                                {qs("currency"), b.currency}}}});
    }
    return std::nullopt;
}

QJsonObject StandInModel::Impl::previewOf(Business &business, Campaign &campaign, const QString &action,
                                          std::optional<double> amount) const
{
    const auto state = [](bool active, double budget) {
        return QJsonObject{
            {qs("status"), active ? qs("ACTIVE") : qs("PAUSED")}, {qs("daily_budget"), budget}, {qs("amount"), budget}};
    };
    const bool activeAfter = action == qs("PAUSE") ? false : action == qs("RESUME") ? true : campaign.active;
    const double budgetAfter = amount.value_or(campaign.budget);
    QString account = business.name + qs(" Ads");
    return QJsonObject{
        {qs("id"), qs("chg_") + qs(randomHex(8))},
        {qs("action"), action},
        {qs("object_type"), qs("campaign")},
        {qs("target_id"), campaign.id},
        {qs("target_name"), campaign.name},
        {qs("currency"), business.currency},
        {qs("before"), state(campaign.active, campaign.budget)},
        {qs("after"), state(activeAfter, budgetAfter)},
        {qs("warning"),
         action == qs("PAUSE") ? qs("Pausing stops this campaign's delivery until it is resumed.") : QString()},
        {qs("status"), qs("pending_approval")},
        {qs("content_hash"), qs(randomHex(32))},
        {qs("account_id"), qs("act_") + QString::number(business.seed % 1000000000000ull)},
        {qs("account_name"), account},
    };
}

std::optional<StandInModel::Reply> StandInModel::Impl::preview(const QJsonObject &body, TimePoint now)
{
    const std::string brandID = body.value(qs("brand_id")).toString().toStdString();
    const QString objectID = body.value(qs("object_id")).toString();
    const QString action = body.value(qs("action")).toString();
    if (brandID.empty() || objectID.isEmpty())
        return std::nullopt;
    Business &b = business(brandID, now);
    const auto found =
        std::find_if(b.campaigns.begin(), b.campaigns.end(), [&](const Campaign &c) { return c.id == objectID; });
    if (found == b.campaigns.end())
        return refusal(404, "No such campaign");
    std::optional<double> amount;
    if (action == qs("BUDGET")) {
        const double asked = body.value(qs("amount")).toDouble(-1);
        if (!(asked > 0))
            return refusal(422, "A budget change needs an amount above zero");
        amount = asked;
    } else if (action == qs("PAUSE") || action == qs("RESUME")) {
        if ((action == qs("PAUSE")) != found->active)
            return refusal(409, action == qs("PAUSE") ? "This campaign is already paused"
                                                      : "This campaign is already running");
    } else {
        return refusal(422, "Unsupported action");
    }
    QJsonObject change = previewOf(b, *found, action, amount);
    pending[change.value(qs("id")).toString()] = Pending{brandID, change, std::nullopt};
    return ok({{qs("data"), change}});
}

std::optional<StandInModel::Reply> StandInModel::Impl::undo(const QJsonObject &body, TimePoint now)
{
    const std::string brandID = body.value(qs("brand_id")).toString().toStdString();
    const QString id = body.value(qs("id")).toString();
    if (brandID.empty() || id.isEmpty())
        return std::nullopt;
    Business &b = business(brandID, now);
    for (const QJsonValue value : changeLog(b, now)) {
        const QJsonObject entry = value.toObject();
        if (entry.value(qs("id")).toString() != id)
            continue;
        if (!entry.value(qs("can_undo")).toBool() || entry.value(qs("undone")).toBool())
            return refusal(409, "This change can no longer be undone");
        const QString targetID = entry.value(qs("target_id")).toString();
        const auto campaign =
            std::find_if(b.campaigns.begin(), b.campaigns.end(), [&](const Campaign &c) { return c.id == targetID; });
        if (campaign == b.campaigns.end())
            return refusal(404, "No such campaign");
        const QString action = entry.value(qs("action")).toString();
        QJsonObject change;
        if (action == qs("PAUSE"))
            change = previewOf(b, *campaign, qs("RESUME"), std::nullopt);
        else if (action == qs("RESUME"))
            change = previewOf(b, *campaign, qs("PAUSE"), std::nullopt);
        else if (action == qs("BUDGET"))
            change = previewOf(b, *campaign, qs("BUDGET"),
                               entry.value(qs("before")).toObject().value(qs("daily_budget")).toDouble());
        else
            return refusal(422, "This change cannot be undone here");
        pending[change.value(qs("id")).toString()] = Pending{brandID, change, id};
        return ok({{qs("data"), change}});
    }
    return refusal(404, "No such change");
}

std::optional<StandInModel::Reply> StandInModel::Impl::apply(const QString &changeID, const QJsonObject &body,
                                                             TimePoint now)
{
    if (applied.count(changeID) > 0)
        return refusal(409, "This change was already applied");
    const auto found = pending.find(changeID);
    if (found == pending.end())
        return std::nullopt;
    QJsonObject change = found->second.change;
    if (body.value(qs("content_hash")).toString() != change.value(qs("content_hash")).toString()
        || body.value(qs("confirmed_target_id")).toString() != change.value(qs("target_id")).toString())
        return refusal(409, "This change no longer matches its preview");
    Business &b = business(found->second.brandID, now);
    const QString targetID = change.value(qs("target_id")).toString();
    const auto campaign =
        std::find_if(b.campaigns.begin(), b.campaigns.end(), [&](const Campaign &c) { return c.id == targetID; });
    if (campaign == b.campaigns.end())
        return refusal(404, "No such campaign");
    const QJsonObject after = change.value(qs("after")).toObject();
    campaign->active = after.value(qs("status")).toString() == qs("ACTIVE");
    campaign->budget = after.value(qs("daily_budget")).toDouble();

    const QString action = change.value(qs("action")).toString();
    change.insert(qs("status"), qs("succeeded"));
    change.insert(qs("provider_outcome"), QJsonObject{{qs("code"), qs("ok")},
                                                      {qs("reason"), action == qs("PAUSE")    ? qs("Campaign paused")
                                                                     : action == qs("RESUME") ? qs("Campaign resumed")
                                                                                              : qs("Budget updated")}});
    QJsonArray &log = changeLog(b, now);
    if (found->second.undoes) {
        for (qsizetype i = 0; i < log.size(); ++i) {
            QJsonObject entry = log[i].toObject();
            if (entry.value(qs("id")).toString() == *found->second.undoes) {
                entry.insert(qs("undone"), true);
                entry.insert(qs("can_undo"), false);
                log.replace(i, entry);
            }
        }
    }
    QJsonObject entry = change;
    entry.remove(qs("content_hash"));
    entry.remove(qs("provider_outcome"));
    entry.insert(qs("source"), qs("you"));
    entry.insert(qs("undone"), false);
    entry.insert(qs("can_undo"), !found->second.undoes.has_value());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    entry.insert(qs("at"), QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toString(Qt::ISODate));
    log.prepend(entry);
    b.logWritten = true;
    applied.insert(changeID);
    pending.erase(found);
    return ok({{qs("data"), change}});
}

std::optional<StandInModel::Reply> StandInModel::Impl::cancel(const QString &changeID)
{
    if (applied.count(changeID) > 0)
        return refusal(409, "This change was already applied");
    const auto found = pending.find(changeID);
    if (found == pending.end())
        return std::nullopt;
    pending.erase(found);
    return ok({{qs("data"), QJsonObject{{qs("id"), changeID}, {qs("status"), qs("cancelled")}}}});
}

// The writes file: {"businesses": {id: writesOf(business)}, "pending": {change id:
// {"brand_id", "change", "undoes"}}, "applied": [change id]}. Only what writes changed is
// kept; everything else is made again from the fixtures and the seeded days.
void StandInModel::Impl::loadWrites()
{
    if (writesFile.empty())
        return;
    const auto text = readFile(writesFile);
    if (!text)
        return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(*text), &error);
    if (!document.isObject()) {
        // Set aside, not overwritten by the next write, so that it can still be looked at.
        const std::string aside = writesFile + ".unreadable";
        std::rename(writesFile.c_str(), aside.c_str());
        std::fprintf(stderr, "kivo-standin: cannot read %s (%s); moved it to %s and starting afresh\n",
                     writesFile.c_str(), error.errorString().toUtf8().constData(), aside.c_str());
        return;
    }
    const QJsonObject root = document.object();
    const QJsonObject saved = root.value(qs("businesses")).toObject();
    for (auto it = saved.begin(); it != saved.end(); ++it)
        kept[it.key().toStdString()] = it.value().toObject();
    const QJsonObject previews = root.value(qs("pending")).toObject();
    for (auto it = previews.begin(); it != previews.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        Pending one{o.value(qs("brand_id")).toString().toStdString(), o.value(qs("change")).toObject(), std::nullopt};
        if (o.value(qs("undoes")).isString())
            one.undoes = o.value(qs("undoes")).toString();
        if (!one.brandID.empty())
            pending[it.key()] = std::move(one);
    }
    for (const QJsonValue id : root.value(qs("applied")).toArray())
        applied.insert(id.toString());
}

void StandInModel::Impl::saveWrites()
{
    if (writesFile.empty())
        return;
    QJsonObject saved;
    for (const auto &[id, writes] : kept)
        saved.insert(qs(id), writes);
    for (const auto &[id, business] : businesses) {
        if (const QJsonObject writes = writesOf(business); !writes.isEmpty())
            saved.insert(qs(id), writes);
    }
    QJsonObject previews;
    for (const auto &[id, one] : pending) {
        QJsonObject o{{qs("brand_id"), qs(one.brandID)}, {qs("change"), one.change}};
        if (one.undoes)
            o.insert(qs("undoes"), *one.undoes);
        previews.insert(id, o);
    }
    QJsonArray done;
    for (const QString &id : applied)
        done.append(id);
    const QJsonObject root{{qs("businesses"), saved}, {qs("pending"), previews}, {qs("applied"), done}};
    if (!keepFile(writesFile, QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString()))
        std::fprintf(stderr, "kivo-standin: cannot keep writes in %s\n", writesFile.c_str());
}

QJsonObject StandInModel::Impl::writesOf(const Business &business)
{
    QJsonObject writes;
    QJsonArray read;
    for (const QString &id : business.readAlerts)
        read.append(id);
    if (!read.isEmpty())
        writes.insert(qs("alerts_read"), read);
    QJsonObject decisions;
    for (const auto &[id, decision] : business.decisions)
        decisions.insert(id, QJsonObject{{qs("state"), decision.state},
                                         {qs("version"), double(decision.version)},
                                         {qs("note"), decision.note}});
    if (!decisions.isEmpty())
        writes.insert(qs("decisions"), decisions);
    QJsonObject campaigns;
    for (const Campaign &campaign : business.campaigns) {
        if (campaign.active != campaign.baseActive || campaign.budget != campaign.baseBudget)
            campaigns.insert(campaign.id,
                             QJsonObject{{qs("active"), campaign.active}, {qs("budget"), campaign.budget}});
    }
    if (!campaigns.isEmpty())
        writes.insert(qs("campaigns"), campaigns);
    if (business.logWritten && business.changeLog)
        writes.insert(qs("change_log"), *business.changeLog);
    return writes;
}

void StandInModel::Impl::restore(Business &business, const QJsonObject &writes)
{
    for (const QJsonValue id : writes.value(qs("alerts_read")).toArray())
        business.readAlerts.insert(id.toString());
    const QJsonObject decisions = writes.value(qs("decisions")).toObject();
    for (auto it = decisions.begin(); it != decisions.end(); ++it) {
        const QJsonObject o = it.value().toObject();
        business.decisions[it.key()] = Proposal{
            o.value(qs("state")).toString(), qint64(o.value(qs("version")).toDouble()), o.value(qs("note")).toString()};
    }
    const QJsonObject campaigns = writes.value(qs("campaigns")).toObject();
    for (Campaign &campaign : business.campaigns) {
        const QJsonObject o = campaigns.value(campaign.id).toObject();
        if (o.isEmpty())
            continue;
        campaign.active = o.value(qs("active")).toBool(campaign.active);
        campaign.budget = o.value(qs("budget")).toDouble(campaign.budget);
    }
    if (writes.value(qs("change_log")).isArray()) {
        business.changeLog = writes.value(qs("change_log")).toArray();
        business.logWritten = true;
    }
}

StandInModel::StandInModel(std::string fixturesDir, std::string writesFile) : d(std::make_unique<Impl>())
{
    d->root = std::move(fixturesDir);
    d->writesFile = std::move(writesFile);
    d->loadWrites();
}

StandInModel::~StandInModel() = default;

std::optional<StandInModel::Reply> StandInModel::read(const std::string &apiPath, const Query &query, TimePoint now)
{
    const std::string brandID = param(query, "brand_id").value_or("");
    if (brandID.empty())
        return std::nullopt;
    std::lock_guard lock(d->mutex);
    if (apiPath == "/overview/metrics")
        return d->metrics(brandID, query, now);
    if (apiPath == "/overview/revenue-chart")
        return d->chart(brandID, query, now);
    if (apiPath == "/goals")
        return d->goals(brandID, now);
    if (apiPath == "/analytics/rto/pnl")
        return d->months(brandID, query, now);
    if (apiPath == "/analytics/rto")
        return d->returns(brandID, query, now);
    if (apiPath == "/campaigns")
        return d->campaigns(brandID, query, now);
    if (apiPath == "/facebook/overview")
        return d->metaOverview(brandID, query, now);
    if (apiPath == "/google/overview")
        return d->googleOverview(brandID, query, now);
    if (apiPath == "/overview/day-of-week")
        return d->weekdays(brandID, now);
    if (apiPath == "/alerts")
        return d->alerts(brandID, now);
    if (apiPath == "/brain/recovery/operating")
        return d->operating(brandID, now);
    if (apiPath == "/connect/changes")
        return d->changes(brandID, now);
    if (apiPath == "/connect/changes/target")
        return d->target(brandID, query, now);
    // Texts whose figures come from the days: the reports and the ledger.
    static const std::regex cycle("^/brain/recovery/cycles/([A-Za-z0-9_-]{1,128})$");
    std::smatch match;
    if (std::regex_match(apiPath, match, cycle)) {
        if (const auto own = d->texts(apiPath.substr(1), brandID, now))
            return own;
        return d->texts("brain/recovery/cycles/_id_", brandID, now);
    }
    for (const char *path : {"/brain/recovery/latest", "/brain/recovery/history", "/brain/ledger/overview",
                             "/brain/ledger/crosscheck", "/brain/ledger/decisions"}) {
        if (apiPath == path)
            return d->texts(apiPath.substr(1), brandID, now);
    }
    return std::nullopt;
}

std::optional<StandInModel::Reply> StandInModel::write(const std::string &apiPath, const Query &query,
                                                       const std::string &body, TimePoint now)
{
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(body));
    const QJsonObject object = document.object();
    const std::string brandID = param(query, "brand_id").value_or("");
    static const std::regex review("^/brain/recovery/proposals/([A-Za-z0-9_-]{1,128})/review$");
    static const std::regex changeStep("^/connect/changes/([A-Za-z0-9_-]{16,128})/(apply|cancel)$");
    std::smatch match;
    std::lock_guard lock(d->mutex);
    if (apiPath == "/ai/chat" && !brandID.empty())
        return d->chat(brandID, object, now);
    std::optional<Reply> reply;
    if (apiPath == "/alerts/read" && !brandID.empty())
        reply = d->markRead(brandID, object, now);
    else if (std::regex_match(apiPath, match, review) && !brandID.empty())
        reply = d->review(brandID, qs(match[1].str()), object, now);
    else if (apiPath == "/connect/changes")
        reply = d->preview(object, now);
    else if (apiPath == "/connect/changes/undo")
        reply = d->undo(object, now);
    else if (std::regex_match(apiPath, match, changeStep))
        reply = match[2] == "apply" ? d->apply(qs(match[1].str()), object, now) : d->cancel(qs(match[1].str()));
    if (reply && reply->status >= 200 && reply->status < 300)
        d->saveWrites();
    return reply;
}

StandInModel::Reply StandInModel::user(const std::string &email, TimePoint now)
{
    const QString address = qs(email);
    QStringList words;
    for (const QString &word :
         address.section(QLatin1Char('@'), 0, 0).split(QRegularExpression(qs("[._+-]+")), Qt::SkipEmptyParts))
        words.append(word.left(1).toUpper() + word.mid(1));
    std::lock_guard lock(d->mutex);
    QJsonObject answer = d->fixture("auth/me", "", now).value_or(QJsonObject());
    QJsonObject data = answer.value(qs("data")).toObject();
    QJsonObject user = data.value(qs("user")).toObject();
    user.insert(qs("id"), qs("usr_") + QString::number(fnv1a(email) % 0xffffffffull, 16));
    user.insert(qs("name"), words.isEmpty() ? address : words.join(QLatin1Char(' ')));
    user.insert(qs("email"), address);
    data.insert(qs("user"), user);
    answer.insert(qs("data"), data);
    return ok(answer);
}

std::string StandInModel::today(const std::string &brandID, TimePoint now)
{
    std::lock_guard lock(d->mutex);
    return isoText(d->today(d->business(brandID, now), now));
}

StandInModel::Totals StandInModel::totals(const std::string &brandID, const std::string &start, const std::string &end,
                                          TimePoint now)
{
    const auto first = isoDate(start);
    const auto last = isoDate(end);
    if (!first || !last)
        return {};
    std::lock_guard lock(d->mutex);
    const Sum total = d->sum(d->business(brandID, now), *first, *last, now);
    return {total.sales, total.spend, total.profit, total.orders, total.returns, total.days};
}

void StandInModel::forgetWrites()
{
    std::lock_guard lock(d->mutex);
    d->businesses.clear();
    d->pending.clear();
    d->applied.clear();
    d->kept.clear();
    d->saveWrites();
}

} // namespace kivo::test
