/*
 * Turns the JSON answer of a store check into a card of worded rows. Card::make unwraps the answer
 * and refuses one whose storage is not ready, then has rows build the lines in a fixed order and
 * moves the problems to the top. A row's ok has three meanings: true is good, false is a problem,
 * and unset passes no verdict. The row builders take money, times and grouped numbers through
 * Words, so a caller can supply its own functions, while Words::live binds them to a currency, a
 * clock and the current locale.
 */
#include "home/StorefrontDisplay.h"

#include "home/FigureText.h"
#include "kit/Formatters.h"
#include "kit/ICUText.h"
#include "kit/InternetDate.h"
#include "kit/LocalizedText.h"
#include "kit/TextLocale.h"
#include "kit/ViewJSON.h"
#include "metrics/Money.h"

#include <QLocale>

#include <unicode/numberformatter.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace kivo::StorefrontDisplay {

namespace {

const QString separator = u" \u00B7 "_s;

// The members of a check read leniently: a mistyped member is absent.
std::optional<QString> stateOf(const QJsonValue &holder)
{
    // toObject gives an empty object for anything that is not one, so a missing or mistyped holder
    // simply has no state.
    const auto state = holder.toObject().value(u"state"_s);
    if (!state.isString())
        return std::nullopt;
    return state.toString();
}

std::optional<double> numberAt(const QJsonObject &object, const QString &key)
{
    return ViewJSON::number(object.value(key));
}

// An empty string counts as present here; a caller's fallback applies only to a missing or
// mistyped member.
std::optional<QString> exactString(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

QString count(qsizetype value)
{
    return QString::number(value);
}

// Only ok, down and password give a verdict. Any other state, a missing one included, leaves ok
// unset, so the row never counts as a problem.
Row homeRow(const QJsonObject &check)
{
    const auto home = check.value(u"home"_s).toObject();
    const auto state = stateOf(home);
    Row row{u"home"_s, localizedText(u"Home page"_s), std::nullopt, {}};
    if (state == u"ok"_s) {
        row.ok = true;
        row.detail = localizedText(u"Loads"_s);
    } else if (state == u"down"_s) {
        row.ok = false;
        const auto status = numberAt(home, u"status"_s);
        // A status that is missing or 0 is left out of the text. With 503 it reads "Not loading
        // (status 503)".
        row.detail = status && *status != 0 ? localizedText(u"Not loading (status %@)"_s, {jsNumber(status)})
                                            : localizedText(u"Not loading"_s);
    } else if (state == u"password"_s) {
        // A password page counts as a problem, and rows then leaves out the cart and cart form
        // lines.
        row.ok = false;
        row.detail = localizedText(u"Behind its password page"_s);
    } else if (ViewJSON::string(check.value(u"store_url"_s))) {
        // With no known state, the stored address decides the wording: if there is one the check
        // was turned away, otherwise the owner is asked to add it.
        row.detail = localizedText(u"Couldn\u2019t check (the store turned the check away)"_s);
    } else {
        row.detail = localizedText(u"Add your store\u2019s address in Connections"_s);
    }
    return row;
}

// The row starts as "Not checked" without a verdict, and only ok and down replace that.
Row cartRow(const QJsonObject &check)
{
    const auto state = stateOf(check.value(u"cart"_s));
    Row row{u"cart"_s, localizedText(u"Cart"_s), std::nullopt, localizedText(u"Not checked"_s)};
    if (state == u"ok"_s) {
        row.ok = true;
        row.detail = localizedText(u"Answers"_s);
    } else if (state == u"down"_s) {
        row.ok = false;
        row.detail = localizedText(u"Not answering"_s);
    }
    return row;
}

Row cartFormRow(const QJsonObject &form)
{
    Row row{u"cart_form"_s, localizedText(u"Add to cart button"_s), std::nullopt, {}};
    if (stateOf(form) == u"seen"_s) {
        row.ok = true;
        row.detail = localizedText(u"On your product pages"_s);
    } else if (ViewJSON::isTrue(form.value(u"seen_before"_s))) {
        // A missing button is a problem only if it was seen before. Otherwise the row stays
        // without a verdict, because the button may be added by a script that the page source
        // doesn't show.
        row.ok = false;
        row.detail = localizedText(u"Missing from %@"_s, {names(ViewJSON::strings(form.value(u"titles"_s)))});
    } else {
        row.detail = localizedText(u"Not found in the page (some themes add it by script)"_s);
    }
    return row;
}

// The members of a list whose state is not "unchecked", a missing state included.
QList<QJsonObject> checked(const QJsonValue &list)
{
    QList<QJsonObject> result;
    for (const auto &item : ViewJSON::records(list)) {
        // Comparing the optional with a string is also unequal when it is empty, which is what
        // keeps items without a state.
        if (stateOf(item) != u"unchecked"_s)
            result.append(item);
    }
    return result;
}

// Sums up all checked products in one row. With five products, three in stock, A sold out with 2
// ads and B sold out with none, the parts are "3 of 5 in stock", the sentence about A's ads and
// "“B” sold out", and the row is a problem because of A.
Row productsRow(const QList<QJsonObject> &products, const Words &words)
{
    QStringList parts;
    qsizetype inStock = 0;
    bool advertisedSoldOut = false;
    QStringList quietTitles;
    QStringList goneTitles;
    QStringList soldOutParts;
    for (const auto &product : products) {
        const auto state = stateOf(product);
        const QString title = exactString(product.value(u"title"_s)).value_or(QString());
        // A missing ad count reads as 0, so a sold-out product without one joins the quiet titles
        // instead of raising a problem.
        const double ads = numberAt(product, u"ads"_s).value_or(0);
        if (state == u"in_stock"_s) {
            ++inStock;
        } else if (state == u"gone"_s) {
            goneTitles.append(title);
        } else if (state == u"sold_out"_s && ads > 0) {
            advertisedSoldOut = true;
            QString sentence = ads == 1 ? localizedText(u"\u201C%@\u201D sold out while %@ ad sends people to it"_s,
                                                        {title, jsNumber(ads)})
                                        : localizedText(u"\u201C%@\u201D sold out while %@ ads send people to it"_s,
                                                        {title, jsNumber(ads)});
            const auto spend = numberAt(product, u"spend_yesterday"_s);
            // The finished sentence becomes the first argument of the longer one, so the spend is
            // appended. Zero or missing spend adds nothing.
            if (spend && *spend != 0)
                sentence = localizedText(u"%@, %@ spent on them yesterday"_s, {sentence, words.money(*spend)});
            soldOutParts.append(sentence);
        } else if (state == u"sold_out"_s && ads == 0) {
            quietTitles.append(title);
        }
    }
    // The total is the list after unchecked items were dropped, so products that weren't looked at
    // don't lower the ratio.
    parts.append(localizedText(u"%@ of %@ in stock"_s, {count(inStock), count(products.size())}));
    parts.append(soldOutParts);
    if (!quietTitles.isEmpty())
        parts.append(localizedText(u"%@ sold out"_s, {names(quietTitles)}));
    if (!goneTitles.isEmpty()) {
        parts.append(goneTitles.size() == 1 ? localizedText(u"%@ page is gone"_s, {names(goneTitles)})
                                            : localizedText(u"%@ pages are gone"_s, {names(goneTitles)}));
    }

    // A page that is gone or an advertised product that is sold out makes the row a problem. A
    // sold-out product without ads only withdraws the good verdict, leaving ok unset.
    std::optional<bool> ok = true;
    if (!goneTitles.isEmpty() || advertisedSoldOut)
        ok = false;
    else if (!quietTitles.isEmpty())
        ok = std::nullopt;
    return {u"products"_s, localizedText(u"Best sellers and advertised products"_s), ok, parts.join(separator)};
}

QString downText(const QJsonObject &page, const Words &words)
{
    QString address = exactString(page.value(u"url"_s)).value_or(QString());
    // The eight characters removed are exactly the https prefix; an address that begins otherwise
    // is shown whole.
    if (address.startsWith(u"https://"_s))
        address.remove(0, 8);
    const auto status = numberAt(page, u"status"_s);
    // The text grows in steps, each passing the previous result on as the first argument: the
    // address and status, then the ads, then any spend that isn't zero.
    QString text = !status || *status == 0
                       ? localizedText(u"%@ not loading"_s, {address})
                       : localizedText(u"%@ not loading (status %@)"_s, {address, jsNumber(status)});
    const double ads = numberAt(page, u"ads"_s).value_or(0);
    text = ads == 1 ? localizedText(u"%@; %@ ad sends people there"_s, {text, jsNumber(ads)})
                    : localizedText(u"%@; %@ ads send people there"_s, {text, jsNumber(ads)});
    const auto spend = numberAt(page, u"spend_yesterday"_s);
    if (spend && *spend != 0)
        text = localizedText(u"%@, %@ spent yesterday"_s, {text, words.money(*spend)});
    return text;
}

// Starts as good and turns into a problem at the first page that is down, listing only the down
// pages. rows calls it only with a non-empty list, so "All 0 load" can't appear.
Row pagesRow(const QList<QJsonObject> &pages, const Words &words)
{
    Row row{u"ad_pages"_s, localizedText(u"Pages your ads open"_s), true, {}};
    QStringList down;
    for (const auto &page : pages) {
        if (stateOf(page) == u"down"_s)
            down.append(downText(page, words));
    }
    if (!down.isEmpty()) {
        row.ok = false;
        row.detail = down.join(separator);
    } else {
        row.detail =
            pages.size() == 1 ? localizedText(u"Loads"_s) : localizedText(u"All %@ load"_s, {count(pages.size())});
    }
    return row;
}

// A stopped state returns early with the gap and the expected count, each shown as "?" when
// missing. Other states show the last order's time if there is one, but only ok earns the good
// verdict.
Row ordersRow(const QJsonObject &check, const Words &words)
{
    const auto orders = check.value(u"orders"_s).toObject();
    const auto state = stateOf(orders);
    Row row{u"orders"_s, localizedText(u"Orders"_s), std::nullopt, {}};
    if (state == u"stopped"_s) {
        row.ok = false;
        row.detail =
            localizedText(u"None for %@ hours; about %@ usually come in that time"_s,
                          {jsNumber(numberAt(orders, u"gap_hours"_s)), jsNumber(numberAt(orders, u"expected"_s))});
        return row;
    }
    if (state == u"ok"_s)
        row.ok = true;
    const auto last = exactString(orders.value(u"last_order_at"_s));
    row.detail = last ? localizedText(u"Last order at %@"_s, {words.clock(*last)})
                      : localizedText(u"Not enough orders yet to judge the pace"_s);
    return row;
}

// The verdict is fixed to false because rows adds this line only when the payments state is down.
// A usual share of 0.5 is shown as 50 percent.
Row paymentsRow(const QJsonObject &payments)
{
    const auto share = numberAt(payments, u"usual_share"_s);
    // A share beyond any integer is no real answer; it reads as 0.
    const qint64 percent = share ? FigureText::roundedWhole(*share * 100).value_or(0) : 0;
    return {u"payments"_s, localizedText(u"Online payments"_s), false,
            localizedText(u"None of the last %@ orders paid online; usually about %@%% do"_s,
                          {jsNumber(numberAt(payments, u"recent"_s)), QString::number(percent)})};
}

Row pixelRow(const QJsonObject &check, const Words &words)
{
    const auto pixel = check.value(u"pixel"_s).toObject();
    const auto state = stateOf(pixel);
    const auto lastFired = ViewJSON::string(pixel.value(u"last_fired_at"_s));
    Row row{u"pixel"_s, localizedText(u"Meta pixel"_s), std::nullopt, {}};
    // The verdict follows from the state alone, while the texts for ok and silent also need the
    // time of the last event.
    if (state == u"ok"_s)
        row.ok = true;
    else if (state == u"silent"_s)
        row.ok = false;

    if (state == u"ok"_s && lastFired) {
        row.detail = localizedText(u"Last events %@"_s, {words.ago(*lastFired)});
    } else if (state == u"silent"_s && lastFired) {
        row.detail = localizedText(u"No events since %@ while ads run; the same hours yesterday counted %@"_s,
                                   {words.clock(*lastFired), words.number(numberAt(pixel, u"usual"_s).value_or(0))});
    } else if (state == u"quiet"_s) {
        // Quiet sets no verdict, so it is told to the reader without being counted among the
        // problems.
        row.detail = localizedText(u"No events in the last 30 hours"_s);
    } else if (check.value(u"meta"_s).isObject() && stateOf(check.value(u"meta"_s)) == u"not_connected"_s) {
        // Reached only when no pixel text applied; the connection state then chooses between
        // asking to connect and "Not checked".
        row.detail = localizedText(u"Connect Meta to check it"_s);
    } else {
        row.detail = localizedText(u"Not checked"_s);
    }
    return row;
}

// Gives no row when the entry is missing, has no state or is unknown; any state other than ok is a
// problem. The templates arrive untranslated and are localized here with their numbers: 12 against
// an expected 40 reads "12 add to carts against about 40 at the usual rate".
std::optional<Row> funnelRow(const QJsonObject &funnel, const QString &key, const QString &label, const QString &usual,
                             const QString &against, const Words &words)
{
    const auto entry = funnel.value(key);
    if (!entry.isObject())
        return std::nullopt;
    const auto state = stateOf(entry);
    if (!state || *state == u"unknown"_s)
        return std::nullopt;
    const auto object = entry.toObject();
    const QString actual = words.number(numberAt(object, u"actual"_s).value_or(0));
    const QString expected = words.number(numberAt(object, u"expected"_s).value_or(0));
    if (*state == u"ok"_s)
        return Row{key, label, true, localizedText(usual, {actual})};
    return Row{key, label, false, localizedText(against, {actual, expected})};
}

} // namespace

Words Words::live(const std::optional<QString> &currency, std::function<QDateTime()> now)
{
    // An empty function would throw when called, so the system clock stands in. Callers can pass a
    // fixed time instead.
    if (!now)
        now = [] { return QDateTime::currentDateTimeUtc(); };
    Words words;
    words.money = [currency](double amount) { return Money::format(amount, currency, 0); };
    // The namespace is spelled out because inside Words the plain names clock, ago and number find
    // its own members. The current time is asked for at each call, so a long-lived Words doesn't
    // go stale.
    words.clock = [now](const QString &text) { return StorefrontDisplay::clock(text, now()); };
    words.ago = [now](const QString &text) { return StorefrontDisplay::ago(text, now()); };
    words.number = [](double value) { return StorefrontDisplay::number(value, TextLocale::name()); };
    return words;
}

// Returns no card when there is no answer, when its data is not an object or when storage_ready is
// not true.
std::optional<Card> Card::make(const std::optional<QJsonValue> &json, const Words &words)
{
    if (!json)
        return std::nullopt;
    const QJsonValue data = ViewJSON::dataOf(*json);
    if (!data.isObject())
        return std::nullopt;
    const auto object = data.toObject();
    if (!ViewJSON::isTrue(object.value(u"storage_ready"_s)))
        return std::nullopt;

    Card card;
    const auto check = object.value(u"check"_s);
    // Storage is ready but no check has been recorded yet, so the card carries a note in place of
    // rows.
    if (!check.isObject()) {
        card.title = localizedText(u"Your store"_s);
        card.note =
            localizedText(u"The watchdog checks your store every hour. Its first check shows here within the hour."_s);
        return card;
    }

    // Problems first; each group keeps the order the rows were built in.
    const auto built = StorefrontDisplay::rows(check.toObject(), words);
    for (const auto &row : built) {
        // ok is an optional, and an unset one does not equal false, so rows without a verdict are
        // skipped here. Testing !row.ok instead would count them as problems.
        if (row.ok == false)
            card.rows.append(row);
    }
    // Must be taken between the two loops, while the card holds only problem rows.
    card.problems = int(card.rows.size());
    for (const auto &row : built) {
        // An unset ok also differs from false, so this pass takes both the good rows and those
        // without a verdict, and no row is lost or repeated.
        if (row.ok != false)
            card.rows.append(row);
    }
    if (card.problems == 0)
        card.title = localizedText(u"Your store"_s);
    else if (card.problems == 1)
        card.title = localizedText(u"Your store: %@ problem"_s, {u"1"_s});
    else
        card.title = localizedText(u"Your store: %@ problems"_s, {QString::number(card.problems)});
    if (const auto at = exactString(check.toObject().value(u"checked_at"_s)))
        card.checked = localizedText(u"Checked %@"_s, {words.ago(*at)});
    return card;
}

// The home, orders and pixel rows are always present; the others depend on what the check holds.
// The order here is the order shown within each group of the card.
QList<Row> rows(const QJsonObject &check, const Words &words)
{
    QList<Row> result;
    const auto homeState = stateOf(check.value(u"home"_s));
    result.append(homeRow(check));
    // Behind a password page the cart can't be judged, so its row is left out rather than shown as
    // unchecked.
    if (homeState != u"password"_s)
        result.append(cartRow(check));
    const auto form = check.value(u"cart_form"_s);
    // The button is reported only when the home page loaded and the form has a state other than
    // unchecked, so a store that is down doesn't also get a line about its button.
    if (homeState == u"ok"_s && form.isObject()) {
        const auto formState = stateOf(form);
        if (formState && *formState != u"unchecked"_s)
            result.append(cartFormRow(form.toObject()));
    }
    if (const auto products = checked(check.value(u"products"_s)); !products.isEmpty())
        result.append(productsRow(products, words));
    if (const auto pages = checked(check.value(u"ad_pages"_s)); !pages.isEmpty())
        result.append(pagesRow(pages, words));
    result.append(ordersRow(check, words));
    const auto payments = check.value(u"payments"_s);
    if (stateOf(payments) == u"down"_s)
        result.append(paymentsRow(payments.toObject()));
    result.append(pixelRow(check, words));
    const auto funnel = check.value(u"funnel"_s).toObject();
    // The key serves both to find the entry in the funnel and as the row's own key.
    if (auto row = funnelRow(funnel, u"add_to_cart"_s, localizedText(u"Add to cart yesterday"_s),
                             u"%@ add to carts, about the usual rate"_s,
                             u"%@ add to carts against about %@ at the usual rate"_s, words))
        result.append(*row);
    if (auto row = funnelRow(funnel, u"checkout"_s, localizedText(u"Checkout yesterday"_s),
                             u"%@ checkouts, about the usual rate"_s,
                             u"%@ checkouts against about %@ at the usual rate"_s, words))
        result.append(*row);
    return result;
}

// Quotes up to three titles and counts the rest: five titles give “A”, “B”, “C” and 2 more. An
// empty list gives an empty string.
QString names(const QStringList &names)
{
    QStringList quoted;
    for (const auto &name : names.mid(0, 3))
        quoted.append(localizedText(u"\u201C%@\u201D"_s, {name}));
    switch (names.size()) {
    case 0: return {};
    case 1: return quoted[0];
    case 2: return localizedText(u"%@ and %@"_s, quoted);
    case 3: return localizedText(u"%@ and %@ and %@"_s, quoted);
    // The quoted list holds exactly three entries here, so the remaining count is the fourth
    // argument the template needs.
    default: return localizedText(u"%@, %@, %@ and %@ more"_s, quoted + QStringList{QString::number(names.size() - 3)});
    }
}

// Whole values print without a decimal point, 3.0 as "3", and others in their shortest exact form,
// 2.5 as "2.5". A missing value shows as "?".
QString jsNumber(std::optional<double> value)
{
    if (!value)
        return u"?"_s;
    // The bound keeps the cast within the range of qint64. NaN fails the first test and infinity
    // the second, so both go to the general format below.
    if (*value == std::round(*value) && std::fabs(*value) < 1e15)
        return QString::number(static_cast<qint64>(*value));
    return QString::number(*value, 'g', QLocale::FloatingPointShortest);
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    return InternetDate::read(text, InternetDate::Zone::required);
}

// Text that can't be parsed is returned as it came. A time on the current day stands alone, and
// one on another day gets its date.
QString clock(const QString &text, const QDateTime &now, const QTimeZone &zone, const QString &locale)
{
    const auto date = parseDateTime(text);
    if (!date)
        return text;
    const QString time = Formatters::skeleton(*date, u"hhmm"_s, zone, locale, u"HH:mm"_s);
    // Both times are moved to the shown zone before their dates are compared. At UTC+5:30, 18:00
    // UTC is 23:30 while 20:00 UTC is already 01:30 the next day, so the date is added although
    // the UTC day is the same.
    if (date->toTimeZone(zone).date() == now.toTimeZone(zone).date())
        return time;
    return localizedText(u"%@ on %@"_s, {time, Formatters::skeleton(*date, u"dMMM"_s, zone, locale, u"HH:mm"_s)});
}

QString clock(const QString &text, const QDateTime &now)
{
    return clock(text, now, QTimeZone::systemTimeZone(), TextLocale::name());
}

QString ago(const QString &text, const QDateTime &now)
{
    const auto date = parseDateTime(text);
    if (!date)
        return localizedText(u"a while ago"_s);
    // Halves round up, so 30 seconds becomes 1 minute and 29 seconds "just now". A time in the
    // future gives zero or less and also reads "just now".
    const double minutes = std::round(double(date->msecsTo(now)) / 1000.0 / 60.0);
    if (minutes < 1)
        return localizedText(u"just now"_s);
    if (minutes < 60)
        return localizedText(u"%@ min ago"_s, {FigureText::fixed(minutes, 0)});
    // Each unit is rounded from the one before: 90 minutes reads 2 h, 23 hours 30 minutes rounds
    // to 24 and so reads 1 d, and 36 hours reads 2 d.
    const double hours = std::round(minutes / 60);
    if (hours <= 23)
        return localizedText(u"%@ h ago"_s, {FigureText::fixed(hours, 0)});
    return localizedText(u"%@ d ago"_s, {FigureText::fixed(std::round(hours / 24), 0)});
}

QString number(double value, const QString &locale)
{
    // ICU needs the status to start at zero, and both calls share it, so the single test below
    // covers formatting and conversion. On failure the plain digits are used.
    UErrorCode status = U_ZERO_ERROR;
    // Groups digits as the locale does and keeps at most three decimals: in US English 1234.5678
    // becomes 1,234.568, and 12 stays 12.
    const auto formatter = icu::number::NumberFormatter::withLocale(icu::Locale(locale.toUtf8().constData()))
                               .precision(icu::number::Precision::maxFraction(3));
    const icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
    if (U_FAILURE(status) || text.isEmpty())
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    return fromICU(text);
}

const QString &help()
{
    // Localized on the first call and kept from then on, so the returned reference stays valid
    // while the program runs.
    static const QString text = localizedText(
        u"Every hour Kivo Ads opens your store like a shopper (home page, cart, your best sellers and the products "
        "your ads link to), checks orders come at your usual pace and Meta\u2019s pixel is firing, and alerts you "
        "when something stops sales. It only reads: nothing is added to a cart and no checkout is started."_s);
    return text;
}

} // namespace kivo::StorefrontDisplay
