/*
 * Shows one campaign in a dialog of fixed width whose height follows its content. The constructor
 * lays out a header that stays in place and a body that scrolls. setRow later changes only the
 * subline and the figures, leaving the name, verdict, reason and change panel as built, so a panel
 * in use is not disturbed. The change flow is shared with that panel, and flow() hands it to the
 * owner of the sheet for a later one.
 */
#include "ads/ui/AdDetailView.h"

#include "ads/AdsDisplay.h"
#include "ads/AdsTable.h"
#include "ads/ui/VerdictLabel.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/SheetScroll.h"
#include "kit/ui/Theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The facts two to a line on surface cells; the hairline behind them shows through the
// one-point gaps, and the whole is clipped to rounded corners.
class FactsGrid : public QWidget
{
public:
    FactsGrid(const QList<AdsDisplay::Fact> &facts, QWidget *parent) : QWidget(parent)
    {
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(1);
        for (qsizetype i = 0; i < facts.size(); ++i) {
            auto *cell = new QWidget(this);
            cell->setAutoFillBackground(true);
            QPalette palette = cell->palette();
            palette.setColor(QPalette::Window, Kivo::surface1);
            cell->setPalette(palette);
            auto *stack = new QVBoxLayout(cell);
            stack->setContentsMargins(12, 10, 12, 10);
            stack->setSpacing(2);
            stack->addWidget(Theme::label(facts[i].label, FontToken::caption, ColorToken::textSecondary, cell));
            QLabel *value = Theme::label(facts[i].value, FontToken::bodyMedium, ColorToken::textPrimary, cell);
            value->setFont(Kivo::Fonts::monospacedDigits(Kivo::Fonts::bodyMedium()));
            stack->addWidget(value);
            // An explicit minimum takes the place of the one the labels would ask for, so a long
            // value cannot widen its column and the two can stay equally wide.
            cell->setMinimumWidth(10);
            grid->addWidget(cell, static_cast<int>(i / 2), static_cast<int>(i % 2));
        }
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), Kivo::hairline);
    }

    // The mask is cut in the widget's own coordinates, so it has to be made again for each size.
    // One left from a smaller size would hide the cells beyond it.
    void resizeEvent(QResizeEvent *) override
    {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

} // namespace

AdDetailView::AdDetailView(const AdRow &row, const std::optional<QString> &currency,
                           const std::optional<AdChangeSlots> &changes, const AdManagerHosts &hosts,
                           std::shared_ptr<QObject> flow, QWidget *parent)
    : QDialog(parent)
    , m_row(row)
    , m_currency(currency)
    , m_subline(Theme::label(AdsDisplay::subline(row), FontToken::caption, ColorToken::textSecondary))
    , m_done(new QPushButton(localizedText(u"Done"_s), this))
{
    Theme::setSurface(this, Theme::Surface::canvas);
    setWindowTitle(row.name);
    setFixedWidth(sheetWidth);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(16);

    auto *header = new QHBoxLayout;
    auto *titleBlock = new QWidget(this);
    titleBlock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *titles = new QVBoxLayout(titleBlock);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(4);
    // The subline was created without a parent; adding it to this layout makes it a child of the
    // title block.
    titles->addWidget(m_subline);
    QLabel *name = Theme::label(row.name, FontToken::title, ColorToken::textPrimary, titleBlock);
    name->setWordWrap(true);
    titles->addWidget(name);
    auto *verdict = new VerdictLabel(std::nullopt, titleBlock);
    Theme::setTextDefaults(verdict, FontToken::caption, ColorToken::textSecondary);
    verdict->setVerdict(row.verdict);
    titles->addWidget(verdict);
    header->addWidget(titleBlock, 1, Qt::AlignTop);
    header->addSpacing(12);
    Theme::setButtonStyle(m_done, ButtonStyle::quiet);
    // Escape is the dialog's own cancel; Return does nothing here.
    m_done->setAutoDefault(false);
    // Rejecting ends in the dialog's finished signal, the same way out as Escape, so whoever
    // opened the sheet has one signal to listen to.
    connect(m_done, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(m_done, 0, Qt::AlignTop);
    stack->addLayout(header);

    // Below the header the sheet scrolls where the screen is too short for it (a review open).
    auto *content = new QWidget(this);
    m_body = new QVBoxLayout(content);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(16);
    if (row.reason) {
        QLabel *reason = Theme::label(*row.reason, FontToken::body, ColorToken::textPrimary, content);
        reason->setWordWrap(true);
        m_body->addWidget(reason);
    }

    // Both checks are needed: changes can be offered with campaignPanel left empty, and calling an
    // empty std::function throws.
    if (changes && changes->campaignPanel) {
        m_flow = std::move(flow);
        // The flow goes in by reference, so the panel can take up the one left by an earlier sheet
        // or put its own there. What m_flow holds afterwards is what flow() returns.
        m_panel = changes->campaignPanel(row, m_flow);
        // Without a panel nothing here would carry the flow on, so it is let go and flow() returns
        // null.
        if (m_panel)
            m_body->addWidget(m_panel);
        else
            m_flow.reset();
    }

    m_facts = new FactsGrid(AdsTable::sheetFacts(row, currency), content);
    m_body->addWidget(m_facts);

    QLabel *help = Theme::label(AdsDisplay::reportedHelp(), FontToken::caption, ColorToken::textTertiary, content);
    help->setWordWrap(true);
    m_body->addWidget(help);

    if (const auto link = AdsDisplay::managerLink(row, hosts)) {
        m_manager = new ExternalButton(link->label, false, content);
        // The link lives only inside this block, so the slot keeps a copy of the address for the
        // click.
        const QUrl url = link->url;
        connect(m_manager, &ExternalButton::clicked, this, [this, url] { Q_EMIT openRequested(url); });
        m_body->addWidget(m_manager, 0, Qt::AlignLeft);
    }
    // Any height to spare goes below the content instead of between its parts.
    m_body->addStretch(1);
    stack->addWidget(new SheetScroll(content, this), 1);
    fitHeight();
}

void AdDetailView::setRow(const AdRow &row)
{
    if (row == m_row)
        return;
    // Compared before m_row is overwritten, because the old figures are worked out from it. When
    // no shown fact differs, the grid is kept and only the subline is written again.
    const bool newFacts = AdsTable::sheetFacts(row, m_currency) != AdsTable::sheetFacts(m_row, m_currency);
    m_row = row;
    m_subline->setText(AdsDisplay::subline(m_row));
    if (newFacts) {
        auto *facts = new FactsGrid(AdsTable::sheetFacts(m_row, m_currency), m_facts->parentWidget());
        // replaceWidget puts the new grid in the old one's position and returns the old layout
        // item, which now belongs to the caller. The old widget is not deleted with that item, so
        // it is freed separately.
        delete m_body->replaceWidget(m_facts, facts);
        delete m_facts;
        m_facts = facts;
    }
}

bool AdDetailView::event(QEvent *event)
{
    // The dialog handles the event first and its answer is returned unchanged; the resize comes on
    // top of that.
    const bool handled = QDialog::event(event);
    // The change panel grows once the campaign's live state arrives; the sheet grows with it.
    if (event->type() == QEvent::LayoutRequest)
        fitHeight();
    return handled;
}

void AdDetailView::fitHeight()
{
    // Wrapped text gets taller as the sheet gets narrower, so the height is asked for at the width
    // the sheet really has. The plain size hint serves only a layout whose height does not depend
    // on its width.
    const QLayout *stack = layout();
    resize(sheetWidth, stack->hasHeightForWidth() ? stack->heightForWidth(sheetWidth) : stack->sizeHint().height());
}

} // namespace kivo
