/*
 * Shows the alerts in a list view that is as tall as all its rows together and leaves scrolling to
 * the scroll area around it. A delegate wraps, measures and paints the rows, and keeps the
 * measured heights so that asking for sizes again costs no text layout. When the model changes,
 * the delegate corrects those heights before the view reacts, and the view lays its rows out again
 * only if a changed row became taller or shorter. After a layout, updateGeometries fixes the
 * widget's height to that of the contents. Mouse and keyboard both end in openRequested with a row
 * number.
 */
#include "alerts/ui/AlertsListView.h"

#include "alerts/AlertsListModel.h"
#include "alerts/AlertsWording.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Symbol.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The row's measures: padding, the symbol column, the gaps and the mark and chevron
// columns at the right.
constexpr int sidePadding = 16;
// Counted twice in heightOf and used by paint as the offset of the first line, so measuring and
// painting must go on sharing it.
constexpr int edgePadding = 12;
constexpr int gap = 12;
constexpr int textGap = 3;
constexpr int markSide = 7;
constexpr int bodyLines = 4;
const int iconSide = Symbol::boxSize(13);
const int chevronSide = Symbol::boxSize(10);

int textLeft()
{
    return sidePadding + iconSide + gap;
}

// The fixed measures add up to 28 on the left and 67 on the right, so a row 400 wide leaves 305
// less the two symbol boxes. The floor of 1 keeps the width positive for a view that is still very
// narrow.
int textWidth(int rowWidth)
{
    // After the texts: a gap, 8 more, a gap, the mark, a gap, the chevron, the padding.
    return std::max(1, rowWidth - textLeft() - (gap + 8 + gap + markSide + gap + chevronSide + sidePadding));
}

// A text laid out on at most `maxLines` lines (0: any number) of `width`; the last line
// ends in an ellipsis when the text goes on.
QStringList wrapped(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QString laid = text;
    // QTextLayout does not break at a newline character, only at the line separator.
    laid.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    // A word is broken inside only when it does not fit on a line by itself.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With a limit of 4 this is reached when three lines are done: the fourth takes all the
        // remaining text, cut with an ellipsis if it is too wide. A limit of 0 skips this, so the
        // title is never cut.
        if (maxLines > 0 && lines.size() == maxLines - 1) {
            QString rest = laid.mid(line.textStart());
            // The rest is drawn as a single line, so breaks within it become spaces.
            rest.replace(QChar::LineSeparator, u' ');
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        QString shown = laid.mid(line.textStart(), line.textLength());
        // The separator counts as part of the line it ends and would otherwise be drawn with it.
        // An empty line between two breaks stays as an empty string and so keeps its height.
        shown.remove(QChar::LineSeparator);
        lines.append(shown);
    }
    layout.endLayout();
    return lines;
}

// The wrapped texts of one row, made the same way for measuring and for painting, so that the
// height reserved fits the lines drawn.
struct RowLook
{
    QStringList title;
    QStringList body;
    QString age;
    bool unread = false;
};

const QFont &titleFont(bool unread)
{
    return unread ? Kivo::Fonts::bodyMedium() : Kivo::Fonts::body();
}

RowLook lookOf(const QModelIndex &index, int width)
{
    RowLook look;
    // Read first because it picks the title's font, and the two fonts may wrap the same title
    // differently.
    look.unread = index.data(AlertsListModel::unreadRole).toBool();
    look.title = wrapped(index.data(Qt::DisplayRole).toString(), titleFont(look.unread), textWidth(width), 0);
    look.body =
        wrapped(index.data(AlertsListModel::bodyRole).toString(), Kivo::Fonts::caption(), textWidth(width), bodyLines);
    look.age = index.data(AlertsListModel::ageRole).toString();
    return look;
}

// A title of two lines and a body of one come to 30 plus two title lines, one caption line and the
// age line: 24 of padding and two text gaps of 3. The age line is counted even when its text is
// empty.
int heightOf(const RowLook &look, bool ruled)
{
    int height = edgePadding * 2 + (ruled ? 1 : 0);
    height += int(look.title.size()) * QFontMetrics(titleFont(look.unread)).lineSpacing();
    // An empty body adds neither its gap nor a line; paint makes the same exception, and the two
    // have to agree.
    if (!look.body.isEmpty())
        height += textGap + int(look.body.size()) * QFontMetrics(Kivo::Fonts::caption()).lineSpacing();
    height += textGap + QFontMetrics(Kivo::Fonts::captionDigits()).lineSpacing();
    return height;
}

// `top` is moved past the lines drawn, so the caller can place the next block right below.
void drawLines(QPainter &painter, const QStringList &lines, const QFont &font, const QColor &color, int left, int &top,
               int width)
{
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetrics metrics(font);
    for (const QString &line : lines) {
        painter.drawText(QRect(left, top, width, metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        top += metrics.lineSpacing();
    }
}

// Measures and paints the rows from the model's roles, without a widget for each. The kept heights
// leave out the rule above a row, so they stay right when a row becomes the first or stops being
// it.
class AlertRowDelegate : public QStyledItemDelegate
{
public:
    // Made before the view takes the model, so that the kept heights follow the rows
    // before the view asks for them again.
    AlertRowDelegate(QListView *view, QAbstractItemModel *model) : QStyledItemDelegate(view), m_view(view)
    {
        // A changed row is measured again at once; the list is laid out again only when
        // a row's height moved, since a new layout walks every row.
        connect(model, &QAbstractItemModel::dataChanged, this,
                [this, model](const QModelIndex &first, const QModelIndex &last, const QList<int> &roles) {
                    // An empty role list means that anything may have changed. A change of the age
                    // alone stops here, since the age takes one line whatever it says.
                    if (!roles.isEmpty() && !changesHeight(roles))
                        return;
                    for (int row = first.row(); row <= last.row() && row < m_heights.size(); ++row) {
                        // A row not measured yet has no height to compare with; sizeHint measures
                        // it when the view asks.
                        if (m_heights[row] < 0 || m_width < 0)
                            continue;
                        const int height = heightOf(lookOf(model->index(row, 0), m_width), false);
                        // Gathers over several rows and signals: one moved height is enough, and
                        // the flag stays set until takeHeightMoved clears it.
                        m_heightMoved = m_heightMoved || height != m_heights[row];
                        m_heights[row] = height;
                    }
                });
        connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            // Heights 60 and 48 with one row inserted at 0 become -1, 60, 48, so the old rows keep
            // their measures. Rows added beyond the kept heights need no entry yet, as sizeHint
            // extends the list.
            if (first <= m_heights.size())
                m_heights.insert(first, last - first + 1, -1);
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
            // Fewer heights than rows may be kept: with three of them, removing rows 2 to 5 takes
            // out min(4, 1), so one entry.
            if (first < m_heights.size())
                m_heights.remove(first, std::min<qsizetype>(last - first + 1, m_heights.size() - first));
        });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { m_heights.clear(); });
    }

    // Whether a row changed its height since the list was last laid out.
    bool takeHeightMoved() { return std::exchange(m_heightMoved, false); }

    static bool changesHeight(const QList<int> &roles)
    {
        return roles.contains(Qt::DisplayRole) || roles.contains(AlertsListModel::bodyRole)
               || roles.contains(AlertsListModel::unreadRole);
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int width = m_view->viewport()->width();
        // Heights hold for one width only, so a new width marks them all as not measured.
        if (width != m_width) {
            m_heights.fill(-1);
            m_width = width;
        }
        // Laying the texts out is the cost; a row whose texts did not change keeps its height.
        const int row = index.row();
        if (row >= m_heights.size())
            m_heights.resize(row + 1, -1);
        int &height = m_heights[row];
        if (height < 0)
            height = heightOf(lookOf(index, width), false);
        // Every row but the first has a rule of one pixel above it, added here and not kept with
        // the height.
        return {width, height + (row > 0 ? 1 : 0)};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool ruled = index.row() > 0;
        QRect row = option.rect;
        painter->save();
        // The rule takes the row's top pixel. The rest of the row is then laid out as if there
        // were none, matching the kept height.
        if (ruled) {
            painter->fillRect(QRect(row.left(), row.top(), row.width(), 1), Kivo::hairline);
            row.setTop(row.top() + 1);
        }
        const RowLook look = lookOf(index, row.width());
        if (look.unread)
            painter->fillRect(row, Kivo::withOpacity(Kivo::accent, 0.05));
        painter->setRenderHint(QPainter::Antialiasing);

        const auto icon = AlertsWording::icon(AlertItem::Severity(index.data(AlertsListModel::severityRole).toInt()));
        Symbol::paint(*painter, QRectF(row.left() + sidePadding, row.top() + edgePadding + 1, iconSide, iconSide),
                      icon.symbol, Kivo::color(icon.color));

        const int left = row.left() + textLeft();
        const int width = textWidth(row.width());
        int top = row.top() + edgePadding;
        drawLines(*painter, look.title, titleFont(look.unread), Kivo::textPrimary, left, top, width);
        if (!look.body.isEmpty()) {
            top += textGap;
            drawLines(*painter, look.body, Kivo::Fonts::caption(), Kivo::textSecondary, left, top, width);
        }
        top += textGap;
        drawLines(*painter, {look.age}, Kivo::Fonts::captionDigits(), Kivo::textTertiary, left, top, width);

        // QRect::right() is the last pixel inside, hence the 1: a row 400 wide starting at 0 puts
        // the chevron at 384 less its side.
        const int chevronLeft = row.right() + 1 - sidePadding - chevronSide;
        if (look.unread) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(Kivo::accent);
            // Placed from the chevron's column even when no chevron is drawn, so the marks of all
            // rows line up.
            painter->drawEllipse(QRect(chevronLeft - gap - markSide, row.top() + edgePadding + 5, markSide, markSide));
        }
        if (index.data(AlertsListModel::leadsSomewhereRole).toBool())
            Symbol::paint(*painter, QRectF(chevronLeft, row.top() + edgePadding + 3, chevronSide, chevronSide),
                          u"chevron.right"_s, Kivo::textTertiary, SymbolWeight::medium);

        if ((option.state & QStyle::State_HasFocus) && m_view->hasFocus()) {
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setPen(QPen(Kivo::accent, 2));
            painter->setBrush(Qt::NoBrush);
            // Drawn one pixel in, so that a pen two pixels wide stays inside the row and off its
            // neighbours.
            painter->drawRect(row.adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }

private:
    QListView *m_view;
    // Mutable, like the heights, because sizeHint is const and fills them in as the view asks.
    mutable int m_width = -1;
    // Each row's height at m_width, -1 where not measured yet.
    mutable QList<int> m_heights;
    bool m_heightMoved = false;
};

} // namespace

AlertsListView::AlertsListView(AlertsListModel *model, QWidget *parent) : QListView(parent), m_model(model)
{
    // Qt runs slots in the order they were connected, so the place of this line before setModel
    // matters.
    auto *rows = new AlertRowDelegate(this, model);
    setModel(model);
    setItemDelegate(rows);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(false);
    // Lays out all rows in one go, so contentsSize covers the whole list; the widget's height
    // depends on that.
    setLayoutMode(QListView::SinglePass);
    // Heights follow the width; resizes are handled below.
    setResizeMode(QListView::Fixed);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustIgnored);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) { Q_EMIT openRequested(index.row()); });
}

QSize AlertsListView::sizeHint() const
{
    return {QListView::sizeHint().width(), contentsSize().height()};
}

QSize AlertsListView::minimumSizeHint() const
{
    // The full height is also the minimum, so a layout does not squeeze the list and cut off rows
    // that it has no scroll bar to reach.
    return {0, contentsSize().height()};
}

void AlertsListView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid()) {
            // The key is used up here. Without a current row it goes on to the base class like any
            // other key.
            Q_EMIT openRequested(currentIndex().row());
            return;
        }
        break;
    default: break;
    }
    QListView::keyPressEvent(event);
}

void AlertsListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // Only the width changes how texts wrap. Changes of height come from updateGeometries itself,
    // and laying out again for them would be wasted work.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}

void AlertsListView::updateGeometries()
{
    QListView::updateGeometries();
    const int height = contentsSize().height();
    // setFixedHeight resizes the view, which can lead back here; the comparison ends that round
    // once the height fits. It also sets the maximum height, which is why that is the value
    // compared.
    if (height != maximumHeight())
        setFixedHeight(height);
}

void AlertsListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // The screen scrolls, not the list: the row the keys moved to is brought into sight there.
    if (!current.isValid())
        return;
    // Looks for the nearest scroll area that holds the list, and stops there.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget())
            continue;
        const QRect row = visualRect(current);
        const QPoint center = viewport()->mapTo(area->widget(), row.center());
        // The margin is measured from the row's centre: a row 80 tall asks for 48 above and below,
        // which is the whole row and 8 pixels more on each side.
        area->ensureVisible(center.x(), center.y(), 0, row.height() / 2 + 8);
        break;
    }
}

void AlertsListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // The delegate has already measured the changed rows by now, as its slot runs first. The cast
    // below relies on the constructor having set an AlertRowDelegate, so another delegate must not
    // be put in its place.
    QListView::dataChanged(topLeft, bottomRight, roles);
    // The rows below a row whose height moved move with it; else every row stays.
    if (static_cast<AlertRowDelegate *>(itemDelegate())->takeHeightMoved())
        scheduleDelayedItemsLayout();
}

} // namespace kivo
