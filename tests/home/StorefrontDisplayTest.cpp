/*
 * Checks how the store watchdog's JSON answer becomes the rows and the card a user reads.
 * Card::make takes the whole answer and decides whether there is a card at all; rows takes only
 * the inner check object and lists its rows in a fixed order, which the card changes by putting
 * problems first. A row's state is true when fine, false for a problem and nullopt when neither
 * can be said. Formatters are passed in through Words, so row texts are tested apart from names,
 * jsNumber, number, ago and clock, which have their own tests at the end.
 */
#include "home/StorefrontDisplay.h"

#include "kit/ViewJSON.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;
using StorefrontDisplay::Card;
using StorefrontDisplay::Row;

namespace {

// Words that show what they were given.
StorefrontDisplay::Words words()
{
    // Each formatter wraps its input in its own mark, so an expected text such as "n41" or
    // "ago(T)" shows both which formatter was called and what exact value reached it.
    StorefrontDisplay::Words w;
    w.money = [](double value) { return u"$"_s + StorefrontDisplay::jsNumber(value); };
    w.clock = [](const QString &text) { return u"clock("_s + text + u")"_s; };
    w.ago = [](const QString &text) { return u"ago("_s + text + u")"_s; };
    w.number = [](double value) { return u"n"_s + StorefrontDisplay::jsNumber(value); };
    return w;
}

QJsonValue json(const char *text)
{
    // The parse result is dereferenced unchecked, so text must be valid JSON. Bare values such as
    // a quoted string or null are passed in as well.
    return *parseJSON(QByteArray(text), true);
}

// Goes straight to rows, without Card::make, so the fixed order is kept and problems are not moved
// to the front.
QList<Row> rowsOf(const char *check)
{
    return StorefrontDisplay::rows(json(check).toObject(), words());
}

// Gives nullopt for a missing key, so a test can compare with std::nullopt to demand that a row is
// absent.
std::optional<Row> row(const QList<Row> &rows, const QString &key)
{
    for (const auto &r : rows) {
        if (r.key == key)
            return r;
    }
    return std::nullopt;
}

QStringList keys(const QList<Row> &rows)
{
    QStringList result;
    for (const auto &r : rows)
        result.append(r.key);
    return result;
}

// The text needs its trailing Z or an offset; without one Qt reads it as local time and the result
// would depend on the machine.
QDateTime utc(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace

TEST(StorefrontDisplayTest, CardExistsOnlyOnceStorageIsReady)
{
    // None of these gives a card: storage_ready must be the boolean true, so false, a missing flag
    // and the number 1 are all refused, as is an answer whose data is an array or that is no
    // object at all.
    const char *none[] = {R"({"data":{"storage_ready":false}})",
                          R"({"data":{"check":{}}})",
                          R"({"data":{"storage_ready":1,"check":{}}})",
                          R"({"data":[1]})",
                          "\"text\"",
                          "null"};
    for (const char *answer : none)
        EXPECT_EQ(Card::make(json(answer), words()), std::nullopt) << answer;
    EXPECT_EQ(Card::make(std::nullopt, words()), std::nullopt);

    // Storage is ready but no check has run: no rows, no problems, no checked time, only the note.
    // A check that is null or a string counts as no check, just like a missing one.
    const Card waiting{u"Your store"_s,
                       {},
                       0,
                       std::nullopt,
                       u"The watchdog checks your store every hour. Its first check shows here within the hour."_s};
    EXPECT_EQ(Card::make(json(R"({"data":{"storage_ready":true}})"), words()), waiting);
    EXPECT_EQ(Card::make(json(R"({"data":{"storage_ready":true,"check":null}})"), words()), waiting);
    // Read at the root when there is no "data".
    EXPECT_EQ(Card::make(json(R"({"storage_ready":true,"check":"soon"})"), words()), waiting);
}

TEST(StorefrontDisplayTest, BareCheckGivesThreeUncheckedRows)
{
    // An object with nothing but checked_at is already a check, so the waiting note goes and rows
    // appear.
    const auto card = Card::make(json(R"({"data":{"storage_ready":true,"check":{"checked_at":"T"}}})"), words());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, u"Your store"_s);
    EXPECT_EQ(card->checked, u"Checked ago(T)"_s);
    EXPECT_EQ(card->note, std::nullopt);
    // With no state given, each of these rows has nullopt, neither fine nor a problem, and its own
    // text for what is not known yet.
    EXPECT_EQ(card->rows,
              (QList<Row>{
                  {u"home"_s, u"Home page"_s, std::nullopt, u"Add your store\u2019s address in Connections"_s},
                  {u"cart"_s, u"Cart"_s, std::nullopt, u"Not checked"_s},
                  {u"orders"_s, u"Orders"_s, std::nullopt, u"Not enough orders yet to judge the pace"_s},
                  {u"pixel"_s, u"Meta pixel"_s, std::nullopt, u"Not checked"_s},
              }));
}

TEST(StorefrontDisplayTest, ProblemsComeFirstAndAreCounted)
{
    // This answer has no "data" wrapper, so it is read from the root. The spaces around
    // last_fired_at must be gone before the time reaches the clock formatter.
    const auto card = Card::make(json(R"({"storage_ready":true,"check":{
        "home":{"state":"ok"},"cart":{"state":"down"},"orders":{"state":"ok"},
        "pixel":{"state":"silent","last_fired_at":" 2024-03-09T10:00:00Z ","usual":41}}})"),
                                 words());
    ASSERT_TRUE(card);
    // Cart and pixel move ahead of home and orders, while each pair keeps its fixed order. Sorting
    // any other way would make rows jump around between checks.
    EXPECT_EQ(keys(card->rows), (QStringList{u"cart"_s, u"pixel"_s, u"home"_s, u"orders"_s}));
    EXPECT_EQ(card->problems, 2);
    EXPECT_EQ(card->title, u"Your store: 2 problems"_s);
    EXPECT_EQ(card->checked, std::nullopt);
    EXPECT_EQ(card->rows[1].detail,
              u"No events since clock(2024-03-09T10:00:00Z) while ads run; the same hours yesterday counted n41"_s);

    // Home, orders and pixel have no state here and don't count as problems, which leaves one and
    // the singular title.
    const auto one = Card::make(json(R"({"storage_ready":true,"check":{"cart":{"state":"down"}}})"), words());
    EXPECT_EQ(one->title, u"Your store: 1 problem"_s);
}

TEST(StorefrontDisplayTest, HomeCartAndButtonRows)
{
    // The state of the home page decides which rows follow. Behind a password the cart row is
    // dropped too; when the page is down the cart row stays but the button row goes, although
    // cart_form says "seen" both times. A status of 0 is left out of the text, and a blocked check
    // gives nullopt, since being turned away says nothing about whether the page loads.
    const struct
    {
        const char *check;
        QStringList keys;
        Row home;
    } cases[] = {
        {R"({"home":{"state":"password"},"cart_form":{"state":"seen"}})",
         {u"home"_s, u"orders"_s, u"pixel"_s},
         {u"home"_s, u"Home page"_s, false, u"Behind its password page"_s}},
        {R"({"home":{"state":"down","status":503},"cart_form":{"state":"seen"}})",
         {u"home"_s, u"cart"_s, u"orders"_s, u"pixel"_s},
         {u"home"_s, u"Home page"_s, false, u"Not loading (status 503)"_s}},
        {R"({"home":{"state":"down","status":0}})",
         {u"home"_s, u"cart"_s, u"orders"_s, u"pixel"_s},
         {u"home"_s, u"Home page"_s, false, u"Not loading"_s}},
        {R"({"home":{"state":"blocked"},"store_url":" shop.example "})",
         {u"home"_s, u"cart"_s, u"orders"_s, u"pixel"_s},
         {u"home"_s, u"Home page"_s, std::nullopt, u"Couldn\u2019t check (the store turned the check away)"_s}},
        {R"({"home":{"state":"ok"},"cart_form":{"state":"unchecked"}})",
         {u"home"_s, u"cart"_s, u"orders"_s, u"pixel"_s},
         {u"home"_s, u"Home page"_s, true, u"Loads"_s}},
        {R"({"home":{"state":"ok"},"cart_form":{"state":"seen"}})",
         {u"home"_s, u"cart"_s, u"cart_form"_s, u"orders"_s, u"pixel"_s},
         {u"home"_s, u"Home page"_s, true, u"Loads"_s}},
    };
    for (const auto &c : cases) {
        const auto rows = rowsOf(c.check);
        EXPECT_EQ(keys(rows), c.keys) << c.check;
        // Index 0 is the home row even when it is fine, because rowsOf does not reorder.
        EXPECT_EQ(rows[0], c.home) << c.check;
    }

    // A missing button is a problem when seen_before is true. Titles are trimmed and non-strings
    // skipped: "A", " B ", 3, "C", "D" leaves four names, so three are shown and "1 more" follows.
    // With seen_before as the number 1 and no titles, the state stays open.
    const struct
    {
        const char *form;
        Row row;
    } forms[] = {
        {R"({"state":"seen"})", {u"cart_form"_s, u"Add to cart button"_s, true, u"On your product pages"_s}},
        {R"({"state":"missing","seen_before":true,"titles":["A"," B ",3,"C","D"]})",
         {u"cart_form"_s, u"Add to cart button"_s, false,
          u"Missing from \u201CA\u201D, \u201CB\u201D, \u201CC\u201D and 1 more"_s}},
        {R"({"state":"missing","seen_before":1})",
         {u"cart_form"_s, u"Add to cart button"_s, std::nullopt,
          u"Not found in the page (some themes add it by script)"_s}},
    };
    for (const auto &f : forms) {
        // Home must be "ok" here, or the button row would be left out whatever the form says. The
        // QByteArray is kept in a variable because constData points into it.
        const auto check = QByteArray(R"({"home":{"state":"ok"},"cart_form":)") + f.form + "}";
        EXPECT_EQ(row(rowsOf(check.constData()), u"cart_form"_s), f.row) << f.form;
    }
    // The arrow needs the row to exist; the cart row does, even though home has no state.
    EXPECT_EQ(row(rowsOf(R"({"cart":{"state":"ok"}})"), u"cart"_s)->detail, u"Answers"_s);
    EXPECT_EQ(row(rowsOf(R"({"cart":{"state":"down"}})"), u"cart"_s)->detail, u"Not answering"_s);
}

TEST(StorefrontDisplayTest, ProductsRow)
{
    // Eleven products, of which the unchecked one is ignored: 7 in stock out of 10. Sandals gets a
    // clause of its own because an ad still leads to it, with the spend added as it is above 0.
    // Hat has 0 ads and is only listed as sold out. The advertised sold-out product makes the row
    // a problem.
    const auto rows = rowsOf(R"({"products":[
        {"state":"in_stock","title":"P1"},{"state":"in_stock","title":"P2"},{"state":"in_stock","title":"P3"},
        {"state":"in_stock","title":"P4"},{"state":"in_stock","title":"P5"},{"state":"in_stock","title":"P6"},
        {"state":"in_stock","title":"P7"},{"state":"unchecked","title":"Skipped"},
        {"state":"sold_out","title":"Sandals","ads":1,"spend_yesterday":1250},
        {"state":"sold_out","title":"Hat","ads":0},
        {"state":"gone","title":"Scarf"}]})");
    EXPECT_EQ(
        row(rows, u"products"_s),
        (Row{u"products"_s, u"Best sellers and advertised products"_s, false,
             u"7 of 10 in stock \u00B7 \u201CSandals\u201D sold out while 1 ad sends people to it, $1250 spent on "
             "them yesterday \u00B7 \u201CHat\u201D sold out \u00B7 \u201CScarf\u201D page is gone"_s}));

    // With only unchecked products there is no row. A missing ads count is treated like 0, so A
    // and B share one clause and the state is nullopt, not false. In the third case a spend of 0
    // is left out, a missing title shows as empty quotes, and the entry without a state still
    // counts towards the 4.
    const struct
    {
        const char *products;
        std::optional<Row> row;
    } cases[] = {
        {R"([{"state":"unchecked"}])", std::nullopt},
        {R"([{"state":"sold_out","title":"A"},{"state":"sold_out","title":"B","ads":0}])",
         Row{u"products"_s, u"Best sellers and advertised products"_s, std::nullopt,
             u"0 of 2 in stock \u00B7 \u201CA\u201D and \u201CB\u201D sold out"_s}},
        {R"([{"state":"sold_out","ads":3,"spend_yesterday":0},{"state":"gone","title":"X"},{"state":"gone","title":"Y"},{}])",
         Row{u"products"_s, u"Best sellers and advertised products"_s, false,
             u"0 of 4 in stock \u00B7 \u201C\u201D sold out while 3 ads send people to it \u00B7 \u201CX\u201D and "
             "\u201CY\u201D pages are gone"_s}},
        {R"([{"state":"in_stock"},{"state":"sold_out","ads":-1}])",
         Row{u"products"_s, u"Best sellers and advertised products"_s, true, u"1 of 2 in stock"_s}},
    };
    for (const auto &c : cases) {
        // The case holds only the array, so it is wrapped in an object here; the variable keeps
        // the bytes alive for constData.
        const auto check = QByteArray(R"({"products":)") + c.products + "}";
        EXPECT_EQ(row(rowsOf(check.constData()), u"products"_s), c.row) << c.products;
    }
}

TEST(StorefrontDisplayTest, AdPagesRow)
{
    const struct
    {
        const char *pages;
        std::optional<Row> row;
    } cases[] = {
        {R"([{"state":"unchecked"}])", std::nullopt},
        {R"([{"state":"ok"}])", Row{u"ad_pages"_s, u"Pages your ads open"_s, true, u"Loads"_s}},
        {R"([{"state":"ok"},{},{"state":"ok"}])", Row{u"ad_pages"_s, u"Pages your ads open"_s, true, u"All 3 load"_s}},
        {R"([{"state":"down","url":"https://shop.example/a","status":404,"ads":2},
             {"state":"ok"},
             {"state":"down","url":"http://shop.example/b","ads":1,"spend_yesterday":80},
             {"state":"down"}])",
         Row{u"ad_pages"_s, u"Pages your ads open"_s, false,
             u"shop.example/a not loading (status 404); 2 ads send people there \u00B7 http://shop.example/b not "
             "loading; 1 ad sends people there, $80 spent yesterday \u00B7  not loading; 0 ads send people there"_s}},
    };
    for (const auto &c : cases) {
        const auto check = QByteArray(R"({"ad_pages":)") + c.pages + "}";
        EXPECT_EQ(row(rowsOf(check.constData()), u"ad_pages"_s), c.row) << c.pages;
    }
}

TEST(StorefrontDisplayTest, OrdersPaymentsPixelAndFunnelRows)
{
    const struct
    {
        const char *check;
        // Needed because a check yields other rows besides the one under test, such as orders and
        // pixel.
        QString key;
        // nullopt means the row must be absent: payments that are "ok" are not shown, nor is a
        // funnel step whose state is unknown or missing.
        std::optional<Row> row;
    } cases[] = {
        {R"({"orders":{"state":"stopped","expected":4}})", u"orders"_s,
         Row{u"orders"_s, u"Orders"_s, false, u"None for ? hours; about 4 usually come in that time"_s}},
        {R"({"orders":{"state":"stopped","gap_hours":6.5,"expected":4}})", u"orders"_s,
         Row{u"orders"_s, u"Orders"_s, false, u"None for 6.5 hours; about 4 usually come in that time"_s}},
        {R"({"orders":{"state":"ok","last_order_at":"T"}})", u"orders"_s,
         Row{u"orders"_s, u"Orders"_s, true, u"Last order at clock(T)"_s}},
        {R"({"orders":{"state":"slow","last_order_at":"T"}})", u"orders"_s,
         Row{u"orders"_s, u"Orders"_s, std::nullopt, u"Last order at clock(T)"_s}},
        {R"({"payments":{"state":"ok"}})", u"payments"_s, std::nullopt},
        {R"({"payments":{"state":"down","recent":12,"usual_share":0.625}})", u"payments"_s,
         Row{u"payments"_s, u"Online payments"_s, false,
             u"None of the last 12 orders paid online; usually about 63% do"_s}},
        {R"({"payments":{"state":"down","usual_share":1e300}})", u"payments"_s,
         Row{u"payments"_s, u"Online payments"_s, false,
             u"None of the last ? orders paid online; usually about 0% do"_s}},
        {R"({"pixel":{"state":"ok","last_fired_at":"T"}})", u"pixel"_s,
         Row{u"pixel"_s, u"Meta pixel"_s, true, u"Last events ago(T)"_s}},
        {R"({"pixel":{"state":"ok"},"meta":{"state":"not_connected"}})", u"pixel"_s,
         Row{u"pixel"_s, u"Meta pixel"_s, true, u"Connect Meta to check it"_s}},
        {R"({"pixel":{"state":"silent","last_fired_at":"  "}})", u"pixel"_s,
         Row{u"pixel"_s, u"Meta pixel"_s, false, u"Not checked"_s}},
        {R"({"pixel":{"state":"silent","last_fired_at":"T"}})", u"pixel"_s,
         Row{u"pixel"_s, u"Meta pixel"_s, false,
             u"No events since clock(T) while ads run; the same hours yesterday counted n0"_s}},
        {R"({"pixel":{"state":"quiet","last_fired_at":"T"},"meta":{"state":"not_connected"}})", u"pixel"_s,
         Row{u"pixel"_s, u"Meta pixel"_s, std::nullopt, u"No events in the last 30 hours"_s}},
        {R"({"funnel":{"add_to_cart":{"state":"ok","actual":86}}})", u"add_to_cart"_s,
         Row{u"add_to_cart"_s, u"Add to cart yesterday"_s, true, u"n86 add to carts, about the usual rate"_s}},
        {R"({"funnel":{"add_to_cart":{"state":"unknown","actual":86}}})", u"add_to_cart"_s, std::nullopt},
        {R"({"funnel":{"add_to_cart":{"actual":86}}})", u"add_to_cart"_s, std::nullopt},
        {R"({"funnel":{"checkout":{"state":"low","actual":12,"expected":31}}})", u"checkout"_s,
         Row{u"checkout"_s, u"Checkout yesterday"_s, false, u"n12 checkouts against about n31 at the usual rate"_s}},
        {R"({"funnel":{"checkout":{"state":"ok"}}})", u"checkout"_s,
         Row{u"checkout"_s, u"Checkout yesterday"_s, true, u"n0 checkouts, about the usual rate"_s}},
    };
    // Compares whole rows, so key, label, state and text must all match.
    for (const auto &c : cases)
        EXPECT_EQ(row(rowsOf(c.check), c.key), c.row) << c.check;

    // Every row, in the fixed order.
    const auto all = rowsOf(R"({"home":{"state":"ok"},"cart_form":{"state":"seen"},"products":[{}],
        "ad_pages":[{}],"payments":{"state":"down"},"funnel":{"checkout":{"state":"ok"},"add_to_cart":{"state":"ok"}}})");
    // The order comes from the code and not from the JSON, where checkout stands before
    // add_to_cart. The payments problem stays in its place too, as only the card moves problems
    // up. One empty object is enough to bring out the products and ad_pages rows.
    EXPECT_EQ(keys(all), (QStringList{u"home"_s, u"cart"_s, u"cart_form"_s, u"products"_s, u"ad_pages"_s, u"orders"_s,
                                      u"payments"_s, u"pixel"_s, u"add_to_cart"_s, u"checkout"_s}));
}

TEST(StorefrontDisplayTest, NamesAndNumbers)
{
    // Up to three names are joined with "and". Beyond that the first three are listed and the rest
    // counted: five names give "and 2 more".
    EXPECT_EQ(StorefrontDisplay::names({}), QString());
    EXPECT_EQ(StorefrontDisplay::names({u"A"_s}), u"\u201CA\u201D"_s);
    EXPECT_EQ(StorefrontDisplay::names({u"A"_s, u"B"_s}), u"\u201CA\u201D and \u201CB\u201D"_s);
    EXPECT_EQ(StorefrontDisplay::names({u"A"_s, u"B"_s, u"C"_s}),
              u"\u201CA\u201D and \u201CB\u201D and \u201CC\u201D"_s);
    EXPECT_EQ(StorefrontDisplay::names({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s}),
              u"\u201CA\u201D, \u201CB\u201D, \u201CC\u201D and 2 more"_s);

    // No value shows as "?", and whole numbers have no decimal point.
    EXPECT_EQ(StorefrontDisplay::jsNumber(std::nullopt), u"?"_s);
    EXPECT_EQ(StorefrontDisplay::jsNumber(3.0), u"3"_s);
    EXPECT_EQ(StorefrontDisplay::jsNumber(-12), u"-12"_s);
    EXPECT_EQ(StorefrontDisplay::jsNumber(2.5), u"2.5"_s);
    EXPECT_EQ(StorefrontDisplay::jsNumber(1e20), u"1e+20"_s);

    // Rounds to at most three decimals, so 1234.56789 ends in .568, and adds no zeros to a whole
    // number. The locale passed in sets the separators.
    EXPECT_EQ(StorefrontDisplay::number(1234.56789, u"en_US"_s), u"1,234.568"_s);
    EXPECT_EQ(StorefrontDisplay::number(2, u"de_DE"_s), u"2"_s);
    EXPECT_EQ(StorefrontDisplay::number(0.5, u"de_DE"_s), u"0,5"_s);
}

TEST(StorefrontDisplayTest, AgeOfACheck)
{
    // Ages round to the nearest unit with halves going up: 90 seconds is 1.5, so 2 min; 29 seconds
    // is "just now"; 89 minutes is 1 h and 90 is 2 h; 36 hours is 2 d. A time in the future is
    // "just now". With +05:30, 17:28:30 is the same moment as 11:58:30Z. Text without a T, a time
    // or an offset, or with a trailing newline, is not accepted and reads "a while ago".
    const QDateTime now = utc("2024-03-10T12:00:00Z");
    const struct
    {
        const char *text;
        QString age;
    } cases[] = {
        {"2024-03-10T11:58:30Z", u"2 min ago"_s},
        {"2024-03-10T11:59:31Z", u"just now"_s},
        {"2024-03-10T10:31:00Z", u"1 h ago"_s},
        {"2024-03-10T10:30:00Z", u"2 h ago"_s},
        {"2024-03-09T00:00:00Z", u"2 d ago"_s},
        {"2024-03-10T13:00:00Z", u"just now"_s},
        {"2024-03-10T17:28:30+05:30", u"2 min ago"_s},
        {"2024-03-10T11:58:29.750Z", u"2 min ago"_s},
        {"2024-03-10 11:58:30Z", u"a while ago"_s},
        {"2024-03-10T11:58:30", u"a while ago"_s},
        {"2024-03-10", u"a while ago"_s},
        {"soon", u"a while ago"_s},
        {"2024-03-10T11:58:30Z\n", u"a while ago"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StorefrontDisplay::ago(QString::fromLatin1(c.text), now), c.age) << c.text;
}

TEST(StorefrontDisplayTest, ClockOfACheck)
{
    // The date is added only when the time falls on another day than now. U+202F in the expected
    // text is the narrow no-break space before AM or PM; an ordinary space would not match.
    const QDateTime now = utc("2024-03-10T12:00:00Z");
    const QTimeZone zone("UTC");
    EXPECT_EQ(StorefrontDisplay::clock(u"2024-03-10T09:05:00Z"_s, now, zone, u"en_US"_s), u"9:05\u202FAM"_s);
    EXPECT_EQ(StorefrontDisplay::clock(u"2024-03-09T21:15:00.5Z"_s, now, zone, u"en_US"_s), u"9:15\u202FPM on Mar 9"_s);
    // The day is judged in the user's zone: 23:30 in Kolkata is the 10th there.
    EXPECT_EQ(StorefrontDisplay::clock(u"2024-03-10T18:00:00Z"_s, utc("2024-03-10T12:00:00Z"),
                                       QTimeZone("Asia/Kolkata"), u"en_US"_s),
              u"11:30\u202FPM"_s);
    // Text that can't be read as a time is handed back unchanged.
    EXPECT_EQ(StorefrontDisplay::clock(u"yesterday"_s, now, zone, u"en_US"_s), u"yesterday"_s);
}
