/*
 * Draws the workspaces as two-line rows, a name over a caption, and keeps the view's selection
 * equal to the one the model holds. A choice by the user is only announced through a signal;
 * whoever receives it changes the model, and the model's own signals then lead back to
 * showSelected(). A flag marks the selection changes made there, so they are not announced as
 * choices. Painting, row height and tool tips share the same measures at the top, and these must
 * stay in step.
 */
#include "workspaces/ui/WorkspaceListView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"
#include "workspaces/WorkspaceListModel.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

constexpr int sidePadding = 8;
constexpr int edgePadding = 6;
constexpr int lineGap = 2;
constexpr int rowGap = 2;
constexpr qreal cornerRadius = 6;

int nameLineHeight()
{
    // The taller of the two name fonts, so a row keeps its height and its caption stays in place
    // when selection switches the font.
    return std::max(QFontMetrics(Kivo::Fonts::body()).lineSpacing(),
                    QFontMetrics(Kivo::Fonts::bodyMedium()).lineSpacing());
}

int rowHeightOf()
{
    // The gap between rows is part of the row. With line heights of 16 and 13 this is 6 + 16 + 2 +
    // 13 + 6 + 2 = 45, of which paint() uses 43.
    return edgePadding + nameLineHeight() + lineGap + QFontMetrics(Kivo::Fonts::caption()).lineSpacing() + edgePadding
           + rowGap;
}

const QFont &nameFont(bool selected)
{
    return selected ? Kivo::Fonts::bodyMedium() : Kivo::Fonts::body();
}

class WorkspaceRowDelegate : public QStyledItemDelegate
{
public:
    explicit WorkspaceRowDelegate(QListView *view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {m_view->viewport()->width(), rowHeightOf()};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = index.data(WorkspaceListModel::selectedRole).toBool();
        const QRect row = option.rect.adjusted(0, 0, 0, -rowGap);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(row), cornerRadius, cornerRadius);
        if (selected)
            painter->fillPath(shape, Kivo::selection);
        if ((option.state & QStyle::State_HasFocus) && m_view->hasFocus()) {
            painter->setPen(QPen(Kivo::accent, 2));
            painter->setBrush(Qt::NoBrush);
            // A pen of 2 reaches 1 to each side of its path, so the path is moved in by 1 to keep
            // the ring inside the row. Its radius of 5 plus that 1 matches the row's corner of 6.
            painter->drawRoundedRect(QRectF(row).adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
        }
        const QRect text = row.adjusted(sidePadding, edgePadding, -sidePadding, -edgePadding);
        const QFont &font = nameFont(selected);
        painter->setFont(font);
        painter->setPen(Kivo::textPrimary);
        painter->drawText(QRect(text.left(), text.top(), text.width(), nameLineHeight()),
                          Qt::AlignLeft | Qt::AlignVCenter, shownName(index, font, text.width()));
        painter->setFont(Kivo::Fonts::caption());
        painter->setPen(Kivo::textSecondary);
        const int captionTop = text.top() + nameLineHeight() + lineGap;
        painter->drawText(
            QRect(text.left(), captionTop, text.width(), QFontMetrics(Kivo::Fonts::caption()).lineSpacing()),
            Qt::AlignLeft | Qt::AlignVCenter, index.data(WorkspaceListModel::pagesRole).toString());
        painter->restore();
    }

    // The whole name over a row that shows it cut.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        // Cuts the name with the same font and width as paint(), so the tip appears just where the
        // painted name is shortened. For a name that fits, hideText() removes a tip left from
        // another row.
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString name = index.data(Qt::DisplayRole).toString();
        const QFont &font = nameFont(index.data(WorkspaceListModel::selectedRole).toBool());
        if (shownName(index, font, option.rect.width() - 2 * sidePadding) == name)
            QToolTip::hideText();
        else
            QToolTip::showText(event->globalPos(), name.toHtmlEscaped(), view, option.rect);
        return true;
    }

private:
    static QString shownName(const QModelIndex &index, const QFont &font, int width)
    {
        return QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width);
    }

    QListView *m_view;
};

} // namespace

WorkspaceListView::WorkspaceListView(WorkspaceListModel *model, QWidget *parent) : QListView(parent), m_model(model)
{
    setItemDelegate(new WorkspaceRowDelegate(this));
    setModel(model);
    setAccessibleName(localizedText(u"Workspaces"_s));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(rowHeightOf() / 2);
    // Holds because sizeHint() ignores the index; rows of differing heights would need this turned
    // off.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The position is in viewport coordinates, as indexAt() expects. A click below the last
        // row has no index and opens no menu.
        const QModelIndex index = indexAt(at);
        if (index.isValid())
            Q_EMIT menuRequested(m_model->id(index.row()), viewport()->mapToGlobal(at));
    });
    // The selection is the model's: shown anew after each of its changes.
    connect(model, &QAbstractItemModel::dataChanged, this, &WorkspaceListView::showSelected);
    connect(model, &QAbstractItemModel::rowsInserted, this, &WorkspaceListView::showSelected);
    connect(model, &QAbstractItemModel::modelReset, this, &WorkspaceListView::showSelected);
    showSelected();
}

int WorkspaceListView::rowHeight() const
{
    return rowHeightOf();
}

// Tells a choice by the user from one made by showSelected(), which sets the flag first. Only the
// newly selected rows are looked at, not the whole selection. A row the model does not hold yet is
// announced; choosing the model's own row again just restores the single selection.
void WorkspaceListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListView::selectionChanged(selected, deselected);
    if (m_following)
        return;
    // A screen reader's choice adds a row to the selection rather than replacing it: the
    // row just chosen is the one asked for.
    const QModelIndexList chosen = selected.indexes();
    if (chosen.isEmpty()) {
        // Nothing is ever unselected: the model's selection comes back.
        showSelected();
        return;
    }
    const int row = chosen.constFirst().row();
    if (row != m_model->selectedRow())
        Q_EMIT workspaceChosen(m_model->id(row));
    else
        showSelected();
}

// Touches the selection only when it is not already exactly the model's row, so repeated data
// changes cause no extra work. An invalid index clears it. Scrolling happens only when the row
// differs from the one shown last, so a mere caption change does not pull the list back while the
// user scrolls.
void WorkspaceListView::showSelected()
{
    const int row = m_model->selectedRow();
    const QModelIndex index = m_model->index(row);
    if (!selectionModel()->isSelected(index) || selectionModel()->selectedRows().size() != 1) {
        // Set back on leaving this block, after the selection model has called selectionChanged()
        // from within the calls below.
        const QScopedValueRollback following(m_following, true);
        if (index.isValid())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        else
            selectionModel()->clearSelection();
    }
    // A workspace chosen anywhere (a screen reader, the palette) comes into sight.
    if (row != std::exchange(m_shownRow, row) && index.isValid())
        scrollTo(index);
}

} // namespace kivo
