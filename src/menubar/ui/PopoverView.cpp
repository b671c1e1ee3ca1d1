/*
 * Builds the panel's widgets once and afterwards updates the same widgets from whatever state
 * arrives. The constructor lays out header, content and footer, then runs setState, which stores
 * the state, chooses between the notice and the body, and hands a snapshot to showSnapshot for the
 * headline figure and the tiles. The small painted widgets in the unnamed namespace are held
 * through base-class pointers and cast back where their own setters are needed. Clicks travel the
 * other way: they leave as signals, and m_state stays as it was until setState is called again.
 */
#include "menubar/ui/PopoverView.h"

#include "kit/LocalizedText.h"
#include "kit/TextLocale.h"
#include "kit/ui/Card.h"
#include "kit/ui/ColorDot.h"
#include "kit/ui/ControlText.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/SegmentedPicker.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"
#include "menubar/PopoverSparkline.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>
#include <QtMath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// tone added later. The return after it covers a value outside the enum.
ColorToken toneColor(Tone tone)
{
    switch (tone) {
    case Tone::good: return ColorToken::positive;
    case Tone::bad: return ColorToken::negative;
    case Tone::neutral: return ColorToken::textSecondary;
    }
    return ColorToken::textSecondary;
}

// A bad goal tone gets the caution colour, where toneColor gives a bad change the negative one, so
// the two mappings can't be merged.
ColorToken goalColor(GoalsPace::Tone tone)
{
    switch (tone) {
    case GoalsPace::Tone::good: return ColorToken::positive;
    case GoalsPace::Tone::bad: return ColorToken::caution;
    case GoalsPace::Tone::neutral: return ColorToken::textSecondary;
    }
    return ColorToken::textSecondary;
}

// A missing health, which setState passes when there is no snapshot, looks the same as
// Health::unknown.
QColor healthColor(const std::optional<PopoverSnapshot::Health> &health)
{
    if (!health)
        return Kivo::textTertiary;
    switch (*health) {
    case PopoverSnapshot::Health::good: return Kivo::positive;
    case PopoverSnapshot::Health::caution: return Kivo::caution;
    case PopoverSnapshot::Health::bad: return Kivo::negative;
    case PopoverSnapshot::Health::unknown: return Kivo::textTertiary;
    }
    return Kivo::textTertiary;
}

// A symbol in a 22-point square, all of it the hit area.
class IconButton : public QAbstractButton
{
public:
    IconButton(const QString &symbol, const QString &help, QWidget *parent) : QAbstractButton(parent), m_symbol(symbol)
    {
        // The symbol doubles as the object name, which is the key iconButton() searches by.
        setObjectName(symbol);
        setToolTip(help);
        // The button has no text of its own, so the help line also serves as the name a screen
        // reader speaks.
        setAccessibleName(help);
        setFixedSize(22, 22);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int side = Symbol::boxSize(13);
        // Halves the leftover room on both axes to centre the symbol: a side of 16 would start 3
        // points in from the left and top of the 22-point square.
        const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        Symbol::paint(painter, box, m_symbol, isDown() ? Kivo::textPrimary : Kivo::textSecondary);
    }

private:
    QString m_symbol;
};

// The accent dot, the business's name and, with businesses to switch between, a chevron.
class BusinessButton : public QAbstractButton
{
public:
    explicit BusinessButton(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(u"business"_s);
        setFont(Kivo::Fonts::bodyMedium());
        setToolTip(localizedText(u"Switch business"_s));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

    // The name stands apart from the button's text, where its "&" stay letters.
    void setName(const QString &name)
    {
        m_name = name;
        setText(controlText(name));
        // The width hint depends on the name, so the layout has to ask for it again; update()
        // alone would repaint at the old width.
        updateGeometry();
        update();
    }

    void setChevron(bool shown)
    {
        m_chevron = shown;
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        // Measures m_name, the string that is painted, and not text(), which holds the form made
        // for controls. A name 60.3 wide gives 8 + 6 + 60.3 = 74.3, rounded up to 75, or 92.3
        // rounded up to 93 with the chevron. Rounding down could elide a name that should just
        // fit.
        const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(m_name);
        return {qCeil(dotSize + gap + textWidth + (m_chevron ? gap + chevronSize : 0)), 22};
    }
    // Lets the layout squeeze the button to 34 wide, so a long name is elided in the header
    // instead of pushing against the icon buttons.
    QSize minimumSizeHint() const override { return {dotSize + gap + 20, 22}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal middle = height() / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Kivo::accent);
        painter.drawEllipse(QRectF(0, middle - dotSize / 2.0, dotSize, dotSize));

        const QFontMetricsF metrics(font());
        const qreal textLeft = dotSize + gap;
        // At 100 wide with a chevron, 100 - 14 - 18 leaves 68 for the name. The result can fall
        // below zero in a very narrow button, hence the floor of 0 in the next step.
        const qreal room = width() - textLeft - (m_chevron ? gap + chevronSize : 0);
        const QString shown = metrics.elidedText(m_name, Qt::ElideRight, qMax<qreal>(0, room));
        painter.setFont(font());
        painter.setPen(Kivo::textPrimary);
        // drawText takes the baseline, so the top of the centred text box is found first and the
        // ascent added to it.
        painter.drawText(QPointF(textLeft, middle - metrics.height() / 2 + metrics.ascent()), shown);
        if (m_chevron) {
            // The chevron follows the text as drawn, elided or not, so it stays beside the name
            // when the button is wider than its hint.
            const qreal left = textLeft + metrics.horizontalAdvance(shown) + gap;
            Symbol::paint(painter, QRectF(left, middle - chevronSize / 2.0, chevronSize, chevronSize),
                          u"chevron.down"_s, Kivo::textSecondary);
        }
    }

private:
    static constexpr int dotSize = 8;
    static constexpr int gap = 6;
    static constexpr int chevronSize = 12;
    QString m_name;
    bool m_chevron = false;
};

// Keeps the raw values and has PopoverSparkline::points turn them into coordinates at each paint,
// so new values need no more than a repaint.
class Sparkline : public QWidget
{
public:
    explicit Sparkline(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(44, 16);
        Theme::hideFromAccessibility(this);
    }

    void setValues(const QList<double> &values)
    {
        m_values = values;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The inset leaves 42 by 14 points to draw in. Half of the 1.5-point pen, 0.75, falls
        // outside the path, and without the inset the line would be cut off at the edges.
        const QList<QPointF> points = PopoverSparkline::points(m_values, QRectF(rect()).adjusted(1, 1, -1, -1));
        if (points.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Kivo::accent, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(points.constData(), int(points.size()));
    }

private:
    QList<double> m_values;
};

// A change line keeps its height with a blank when there is no change.
void showChange(QLabel *label, const std::optional<QString> &change, Tone tone)
{
    label->setText(change.value_or(u" "_s));
    Theme::setTextColor(label, toneColor(tone));
}

// One metric: a title, the value with its sparkline beside it, and a change line. showSnapshot
// reuses tiles for later snapshots, so setTile has to overwrite whatever the previous metric left,
// including the change colour and the sparkline's visibility.
class TileView : public Card
{
public:
    explicit TileView(QWidget *parent)
        : Card(8, true, parent)
        , m_title(Theme::label(QString(), FontToken::caption, ColorToken::textSecondary, this))
        , m_value(new FitLabel(this))
        , m_sparkline(new Sparkline(this))
        , m_change(Theme::label(QString(), FontToken::captionDigits, ColorToken::textSecondary, this))
    {
        setObjectName(u"tile"_s);
        m_title->setObjectName(u"title"_s);
        m_value->setObjectName(u"value"_s);
        m_change->setObjectName(u"change"_s);
        m_value->setFont(Kivo::Fonts::tileValue());
        m_value->setMinimumScale(0.7);
        Theme::setTextColor(m_value, ColorToken::textPrimary);

        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        // The stretch gives the value the width that the fixed-size sparkline leaves over.
        row->addWidget(m_value, 1, Qt::AlignBottom);
        row->addWidget(m_sparkline, 0, Qt::AlignBottom);

        auto *stack = new QVBoxLayout(this);
        stack->setContentsMargins(12, 10, 12, 10);
        stack->setSpacing(2);
        stack->addWidget(m_title);
        stack->addLayout(row);
        stack->addWidget(m_change);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setTile(const PopoverSnapshot::Tile &tile)
    {
        m_title->setText(tile.title);
        m_value->setText(tile.value);
        m_sparkline->setValues(tile.sparkline);
        // A line needs two points. With fewer, the sparkline is hidden and the layout hands its
        // width to the value.
        m_sparkline->setVisible(tile.sparkline.size() >= 2);
        showChange(m_change, tile.change, tile.tone);
        setAccessibleName(tile.title);
    }

private:
    QLabel *m_title;
    FitLabel *m_value;
    Sparkline *m_sparkline;
    QLabel *m_change;
};

} // namespace

PopoverView::PopoverView(QWidget *parent) : QWidget(parent)
{
    setFixedWidth(width);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *header = new QWidget(this);
    buildHeader(header);
    stack->addWidget(header);
    stack->addWidget(new HairlineRule(this));

    auto *content = new QWidget(this);
    auto *contentStack = new QVBoxLayout(content);
    contentStack->setContentsMargins(16, 12, 16, 12);
    contentStack->setSpacing(8);
    m_notice = new NoticeCard(QString(), QString(), QString(), content);
    // One connection serves both notices, because the lambda reads m_state at the moment of the
    // click and not when it is connected.
    connect(m_notice, &NoticeCard::actionTriggered, this, [this] {
        if (m_state.phase.kind == PopoverPhase::Kind::signedOut)
            Q_EMIT signInRequested();
        else
            Q_EMIT openAppRequested();
    });
    contentStack->addWidget(m_notice);
    m_body = buildFigures();
    // buildFigures() creates the body under the view itself. Moving it to another parent hides it
    // in Qt, and setState then decides whether it shows.
    m_body->setParent(content);
    contentStack->addWidget(m_body);
    stack->addWidget(content);

    stack->addWidget(new HairlineRule(this));
    auto *footer = new QWidget(this);
    buildFooter(footer);
    stack->addWidget(footer);

    // Has to come last, since setState reaches into widgets from the header, the content and the
    // footer. It also puts the default state on screen before a caller supplies one.
    setState(m_state);
}

void PopoverView::buildHeader(QWidget *header)
{
    header->setFixedHeight(46);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);
    auto *business = new BusinessButton(header);
    connect(business, &QAbstractButton::clicked, this, &PopoverView::businessMenuRequested);
    m_business = business;
    row->addWidget(business, 0);
    row->addStretch(1);

    // Joins the button's click straight to one of the view's signals and records the button for
    // iconButton(). The order of the calls below is the order on screen, left to right.
    const auto icon = [this, header, row](const QString &symbol, const QString &help, void (PopoverView::*signal)()) {
        auto *button = new IconButton(symbol, help, header);
        connect(button, &QAbstractButton::clicked, this, signal);
        row->addWidget(button);
        m_icons.append(button);
        return button;
    };
    icon(u"plus"_s, PopoverState::createCampaignTip(), &PopoverView::createRequested);
    auto *refresh = icon(u"arrow.clockwise"_s, localizedText(u"Refresh (Ctrl+R)"_s), &PopoverView::refreshRequested);
    // Setting a text on this button later would replace the shortcut, because QAbstractButton
    // derives one from the text.
    refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    icon(u"gearshape"_s, localizedText(u"Settings"_s), &PopoverView::settingsMenuRequested);
}

QWidget *PopoverView::buildFigures()
{
    auto *body = new QWidget(this);
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    m_periods = new SegmentedPicker(SegmentedPicker::Look::raised, body);
    m_periods->setObjectName(u"periodPicker"_s);
    m_periods->setAccessibleName(localizedText(u"Period"_s));
    QStringList titles;
    // Titles are added in the order of allCases, so a segment's index is also its period's index.
    // Both periodChosen and setSelection rely on that match.
    for (const MetricPeriod period : MetricPeriods::allCases)
        titles << PopoverState::periodTitle(period);
    m_periods->setOptions(titles, -1);
    connect(m_periods, &SegmentedPicker::activated, this,
            [this](int index) { Q_EMIT periodChosen(MetricPeriods::allCases[index]); });
    // Copied once, after the titles are set, as base-class pointers for periodSegments().
    for (QPushButton *segment : m_periods->segments())
        m_segments.append(segment);
    stack->addWidget(m_periods);

    // The picker stays outside this container, so a period can still be chosen while the failure
    // or the loading line stands in for the figures.
    m_figures = new QWidget(body);
    auto *figures = new QVBoxLayout(m_figures);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(8);

    m_hero = new Card(12, true, m_figures);
    m_hero->setObjectName(u"hero"_s);
    auto *hero = new QVBoxLayout(m_hero);
    hero->setContentsMargins(16, 16, 16, 16);
    hero->setSpacing(4);
    m_heroLabel = Theme::label(QString(), FontToken::caption, ColorToken::textSecondary, m_hero);
    m_heroValue = new FitLabel(m_hero);
    m_heroValue->setFont(Kivo::Fonts::hero());
    m_heroValue->setMinimumScale(0.6);
    Theme::setTextColor(m_heroValue, ColorToken::textPrimary);
    m_heroChange = Theme::label(QString(), FontToken::captionDigits, ColorToken::textSecondary, m_hero);
    hero->addWidget(m_heroLabel, 0, Qt::AlignHCenter);
    hero->addWidget(m_heroValue, 0, Qt::AlignHCenter);
    hero->addWidget(m_heroChange, 0, Qt::AlignHCenter);
    figures->addWidget(m_hero);

    m_goal = new Card(8, false, m_figures);
    m_goal->setObjectName(u"goal"_s);
    auto *goal = new QHBoxLayout(m_goal);
    goal->setContentsMargins(12, 8, 12, 8);
    goal->setSpacing(6);
    m_goalSymbol = new SymbolView(u"scope"_s, 10, SymbolWeight::regular, m_goal);
    m_goalSymbol->setObjectName(u"scope"_s);
    Theme::hideFromAccessibility(m_goalSymbol);
    Theme::setTextColor(m_goalSymbol, ColorToken::textSecondary);
    m_goalText = Theme::label(QString(), FontToken::captionDigits, ColorToken::textSecondary, m_goal);
    m_goalText->setWordWrap(true);
    // The goal text may wrap, and top alignment keeps the symbol beside its first line.
    goal->addWidget(m_goalSymbol, 0, Qt::AlignTop);
    goal->addWidget(m_goalText, 1);
    figures->addWidget(m_goal);

    m_grid = new QGridLayout;
    m_grid->setSpacing(8);
    // A lone last tile keeps half the row.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
    figures->addLayout(m_grid);

    m_updated = Theme::label(QString(), FontToken::caption, ColorToken::textTertiary, m_figures);
    m_updated->setObjectName(u"updated"_s);
    figures->addWidget(m_updated);
    stack->addWidget(m_figures);

    m_failed = new QWidget(body);
    m_failed->setObjectName(u"failed"_s);
    // The loading line has the same minimum height, so going from one to the other doesn't resize
    // the panel unless the failure text needs more room.
    m_failed->setMinimumHeight(120);
    auto *failed = new QVBoxLayout(m_failed);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(8);
    failed->addStretch(1);
    m_failedText = Theme::label(QString(), FontToken::body, ColorToken::textSecondary, m_failed);
    m_failedText->setAlignment(Qt::AlignCenter);
    m_failedText->setWordWrap(true);
    failed->addWidget(m_failedText);
    m_retry = new QPushButton(localizedText(u"Retry"_s), m_failed);
    Theme::setButtonStyle(m_retry, ButtonStyle::quiet);
    // Retry emits the same signal as the refresh icon, so whoever listens has one path to handle.
    connect(m_retry, &QPushButton::clicked, this, &PopoverView::refreshRequested);
    failed->addWidget(m_retry, 0, Qt::AlignHCenter);
    failed->addStretch(1);
    stack->addWidget(m_failed);

    m_loading = Theme::label(localizedText(u"Loading your numbers\u2026"_s), FontToken::caption,
                             ColorToken::textSecondary, body);
    m_loading->setObjectName(u"loading"_s);
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setMinimumHeight(120);
    stack->addWidget(m_loading);
    return body;
}

void PopoverView::buildFooter(QWidget *footer)
{
    footer->setFixedHeight(34);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(6);
    auto *dot = new ColorDot(6, Kivo::textTertiary, footer);
    m_healthDot = dot;
    row->addWidget(dot);
    m_footerText = new FitLabel(footer);
    m_footerText->setFont(Kivo::Fonts::caption());
    Theme::setTextColor(m_footerText, ColorToken::textTertiary);
    // The stretch lets the text take the spare width, which holds the open button at the right
    // edge.
    row->addWidget(m_footerText, 1);
    row->addSpacing(8);
    auto *open = new QPushButton(localizedText(u"Open Kivo Ads"_s), footer);
    open->setObjectName(u"open"_s);
    Theme::setPlainButton(open);
    open->setFont(Kivo::Fonts::caption());
    Theme::setTextColor(open, ColorToken::accent);
    open->setCursor(Qt::PointingHandCursor);
    connect(open, &QPushButton::clicked, this, &PopoverView::openAppRequested);
    m_open = open;
    row->addWidget(open);
}

// Searches by object name, which IconButton sets to its symbol, for example "gearshape". An
// unknown symbol gives null, so callers have to check.
QAbstractButton *PopoverView::iconButton(const QString &symbol) const
{
    for (QAbstractButton *button : m_icons) {
        if (button->objectName() == symbol)
            return button;
    }
    return nullptr;
}

void PopoverView::setState(const PopoverState &state)
{
    m_state = state;
    using Kind = PopoverPhase::Kind;

    // buildHeader stores a BusinessButton here and nothing else does, which is what makes the
    // static cast valid.
    auto *business = static_cast<BusinessButton *>(m_business);
    business->setName(state.title);
    business->setChevron(state.hasBusinesses);
    // Without businesses to switch between, the button is disabled and a click can't ask for the
    // menu.
    business->setEnabled(state.hasBusinesses);

    // These two phases outrank a snapshot: even if the state still carries one, the figures stay
    // hidden behind the notice.
    const bool notice = state.phase.kind == Kind::signedOut || state.phase.kind == Kind::noBusiness;
    m_notice->setVisible(notice);
    m_body->setVisible(!notice);
    if (state.phase.kind == Kind::signedOut) {
        m_notice->setSymbol(u"person.crop.circle"_s);
        m_notice->setTitle(localizedText(u"Sign in to Kivo Ads"_s));
        m_notice->setMessage(localizedText(u"Sign in once in the Kivo Ads window. The tray uses the same sign-in."_s));
        m_notice->setActionTitle(localizedText(u"Sign in"_s));
    } else if (state.phase.kind == Kind::noBusiness) {
        m_notice->setSymbol(u"building.2"_s);
        m_notice->setTitle(localizedText(u"Add your business"_s));
        m_notice->setMessage(PopoverState::finishSetupLine());
        m_notice->setActionTitle(localizedText(u"Open Kivo Ads"_s));
    }

    m_periods->setSelection(static_cast<int>(MetricPeriods::allCases.indexOf(state.period)));

    // Without a notice, exactly one of these three shows. A snapshot wins even in the failed
    // phase, so a failed refresh keeps the old figures up; with no snapshot, failed shows the
    // sentence and Retry, and other phases show the loading line.
    m_figures->setVisible(!notice && state.snapshot);
    m_failed->setVisible(!notice && !state.snapshot && state.phase.kind == Kind::failed);
    m_loading->setVisible(!notice && !state.snapshot && state.phase.kind != Kind::failed);
    m_failedText->setText(state.phase.sentence);
    if (state.snapshot)
        showSnapshot(*state.snapshot);
    // The age of the figures is given just in the stale phase, and needs both figures and a time
    // to speak of.
    const bool updatedShown = state.snapshot && state.phase.kind == Kind::stale && state.updatedAt;
    m_updated->setVisible(updatedShown);
    if (updatedShown)
        m_updated->setText(
            PopoverState::updatedLine(*state.updatedAt, QTimeZone::systemTimeZone(), TextLocale::name()));
    m_goal->setVisible(state.snapshot && state.goal);
    if (state.goal) {
        m_goalText->setText(state.goal->text);
        Theme::setTextColor(m_goalText, goalColor(state.goal->tone));
        // goalName() is read as present here, so it must hold a value whenever goal does.
        m_goal->setAccessibleName(*state.goalName());
        Theme::setTextColor(m_goalSymbol, goalColor(state.goal->tone));
    }

    // The dot and the footer text follow the snapshot, not the phase. With no snapshot the dot
    // takes the tertiary colour and the text falls back to the product's name.
    static_cast<ColorDot *>(m_healthDot)
        ->setColor(healthColor(state.snapshot ? std::optional(state.snapshot->health) : std::nullopt));
    m_footerText->setText(state.snapshot ? state.snapshot->footer : u"Kivo Ads"_s);
    // Runs after the texts and visibilities are settled, so the height fits what is now shown. The
    // width is fixed and doesn't change.
    adjustSize();
}

void PopoverView::showSnapshot(const PopoverSnapshot &snapshot)
{
    m_heroLabel->setText(snapshot.hero.label);
    m_heroValue->setText(snapshot.hero.value);
    // The value is centred at its own hinted width, so the layout must fetch the hint again after
    // the text changes.
    m_heroValue->updateGeometry();
    showChange(m_heroChange, snapshot.hero.change, snapshot.hero.tone);
    // Tiles are added when a snapshot has more than before and are kept afterwards. They fill two
    // columns row by row: index 4 lands in row 2, column 0.
    while (m_tiles.size() < snapshot.tiles.size()) {
        auto *tile = new TileView(m_figures);
        const int index = int(m_tiles.size());
        m_grid->addWidget(tile, index / 2, index % 2);
        m_tiles.append(tile);
    }
    for (int i = 0; i < m_tiles.size(); ++i) {
        // Going from six tiles to four hides the last two with their old content, and a later,
        // longer snapshot fills them again. The bounds check keeps the hidden ones from reading
        // past the snapshot's list.
        m_tiles[i]->setVisible(i < snapshot.tiles.size());
        if (i < snapshot.tiles.size())
            static_cast<TileView *>(m_tiles[i])->setTile(snapshot.tiles[i]);
    }
}

} // namespace kivo
