/*
 * Runs the question bar: it holds the typed text, decides whether it may be sent and grows the
 * field with its lines. Return in the field and a click on the send button both end in submit,
 * which only emits a signal; sending and clearing are left to the receiver. setState and text
 * changes both lead to refresh, which sets the buttons and the field from the three stored flags
 * and the draft.
 */
#include "insights/ui/AskComposer.h"

#include "insights/AskKivoAI.h"
#include "insights/ui/AskShape.h"
#include "kit/LocalizedText.h"
#include "kit/UserCharacters.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

constexpr int fieldPaddingX = 12;
// Used twice, as the layout's margin and in fitFieldHeight; the two must agree or the text is cut
// off.
constexpr int fieldPaddingY = 9;
constexpr int maxFieldLines = 6;

// The 30-point accent square with the upward arrow, faded while nothing can be sent.
class SendButton : public QAbstractButton
{
public:
    explicit SendButton(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(30, 30);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor fill = isEnabled() ? Kivo::accent : Kivo::withOpacity(Kivo::accent, 0.4);
        paintAskShape(painter, rect(), {fill, std::nullopt, 8});
        const int side = Symbol::boxSize(13);
        const QRectF box(QPointF((width() - side) / 2.0, (height() - side) / 2.0), QSizeF(side, side));
        Symbol::paint(painter, box, u"arrow.up"_s, Kivo::onAccent, SymbolWeight::semibold);
    }
};

// Qt reports the main key as Key_Return and the keypad's as Key_Enter.
bool isReturn(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

// The field is created inside m_fieldShape, so that member must stay declared before m_field. The
// two buttons start without a parent and get one when the row is laid out.
AskComposer::AskComposer(QWidget *parent)
    : QWidget(parent)
    , m_startOver(new RowButton)
    , m_fieldShape(new AskShape({Kivo::surface1, Kivo::hairlineStrong, 8}))
    , m_field(new QPlainTextEdit(m_fieldShape))
    , m_send(new SendButton(nullptr))
{
    m_startOver->setButtonStyle(ButtonStyle::quiet);
    m_startOver->addSymbol(u"arrow.counterclockwise"_s, 13);
    m_startOver->setToolTip(localizedText(u"New conversation"_s));
    m_startOver->setAccessibleName(localizedText(u"Start a new conversation"_s));
    connect(m_startOver, &QAbstractButton::clicked, this, &AskComposer::startOverRequested);

    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setFont(Kivo::Fonts::body());
    m_field->setAccessibleName(localizedText(u"Your question"_s));
    // Tab moves on to the next control and does not type a tab into the question.
    m_field->setTabChangesFocus(true);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // fitFieldHeight counts only whole lines, so a document margin would take room it does not
    // allow for.
    m_field->document()->setDocumentMargin(0);
    // The rounded shape behind it is the field's only chrome.
    m_field->setStyleSheet(u"QPlainTextEdit { background: transparent; border: none; }"_s);
    m_field->viewport()->setAutoFillBackground(false);
    m_field->installEventFilter(this);
    auto *fieldLayout = new QHBoxLayout(m_fieldShape);
    fieldLayout->setContentsMargins(fieldPaddingX, fieldPaddingY, fieldPaddingX, fieldPaddingY);
    fieldLayout->addWidget(m_field);
    m_fieldShape->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_field, &QPlainTextEdit::textChanged, this, &AskComposer::onTextChanged);
    // Wrapping changes the line count too, so the height follows the layout.
    connect(m_field->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &AskComposer::fitFieldHeight);

    m_send->setToolTip(localizedText(u"Send (Return)"_s));
    m_send->setAccessibleName(localizedText(u"Send"_s));
    m_send->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(m_send, &QAbstractButton::clicked, this, &AskComposer::submit);

    auto *inner = new QWidget(this);
    // 808 less the two side margins of 24 leaves 760, the widest the conversation column gets, so
    // both line up.
    inner->setMaximumWidth(808);
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(24, 12, 24, 12);
    row->setSpacing(8);
    // Bottom alignment keeps the buttons beside the last line while the field grows upward.
    row->addWidget(m_startOver, 0, Qt::AlignBottom);
    row->addWidget(m_fieldShape, 1, Qt::AlignBottom);
    row->addWidget(m_send, 0, Qt::AlignBottom);
    m_startOver->setParent(inner);
    m_send->setParent(inner);

    auto *bar = new QHBoxLayout(this);
    // The one point on top leaves room for the hairline that paintEvent draws.
    bar->setContentsMargins(0, 1, 0, 0);
    bar->addWidget(inner, 1);
    bar->addStretch(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    fitFieldHeight();
    refresh();
}

QAbstractButton *AskComposer::startOverButton() const
{
    return m_startOver;
}

// The flags are stored together before the single refresh, so no mix of old and new state is
// shown.
void AskComposer::setState(bool ready, bool pending, bool hasTurns)
{
    m_ready = ready;
    m_pending = pending;
    m_hasTurns = hasTurns;
    refresh();
}

QString AskComposer::draft() const
{
    return m_field->toPlainText();
}

void AskComposer::setDraft(const QString &text)
{
    // Setting the same text again would move the cursor to the start, drop the undo history and
    // report a draft change, so handing back the current draft does nothing.
    if (text != draft())
        m_field->setPlainText(text);
}

bool AskComposer::canSend(const QString &draft, bool ready, bool pending)
{
    return ready && !pending && !draft.trimmed().isEmpty();
}

QString AskComposer::placeholder(bool ready)
{
    return ready ? localizedText(u"Ask about your business"_s) : localizedText(u"Connect an AI first"_s);
}

void AskComposer::submit()
{
    // Checked here too, because Return in the field comes straight to this method even while the
    // send button is disabled.
    if (canSend())
        Q_EMIT sendRequested();
}

bool AskComposer::eventFilter(QObject *watched, QEvent *event)
{
    // Return asks; Shift+Return starts a new line in the question.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isReturn(key) && !(key->modifiers() & Qt::ShiftModifier)) {
            submit();
            // The key is used up even when nothing could be sent, so a plain Return does not add a
            // line.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AskComposer::onTextChanged()
{
    const QString text = draft();
    // Counting user characters is only needed once the code units pass the limit.
    if (text.size() > AskKivoAI::questionLimit && UserCharacters::count(text) > AskKivoAI::questionLimit) {
        // Setting the cut text runs this method again before the next line. That inner run
        // refreshes and emits draftChanged, so the outer one returns and the change is reported
        // once.
        m_field->setPlainText(UserCharacters::prefix(text, AskKivoAI::questionLimit));
        // setPlainText leaves the cursor at the start; moving it lets typing go on at the end.
        m_field->moveCursor(QTextCursor::End);
        return; // the cut text changes the draft again
    }
    refresh();
    Q_EMIT draftChanged();
}

void AskComposer::fitFieldHeight()
{
    // Grows from one line to six, then scrolls inside.
    const auto lines = static_cast<int>(m_field->document()->documentLayout()->documentSize().height());
    // A plain text document's layout gives its height in lines, not in pixels. Nine lines
    // therefore show as six with a scroll bar, and the lower bound keeps one line visible.
    const int shown = std::clamp(lines, 1, maxFieldLines);
    m_field->setVerticalScrollBarPolicy(lines > maxFieldLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // With a line spacing of 18, three lines make a field 54 high and, as it has no frame, a shape
    // of 54 + 2 × 9 = 72.
    const int height = shown * QFontMetrics(m_field->font()).lineSpacing();
    m_field->setFixedHeight(height + 2 * static_cast<int>(m_field->frameWidth()));
    m_fieldShape->setFixedHeight(m_field->height() + 2 * fieldPaddingY);
}

void AskComposer::refresh()
{
    // Start over is shown only once there are turns and is disabled while a question waits. The
    // field depends on readiness alone, so the next question can be typed during the wait.
    m_startOver->setVisible(m_hasTurns);
    m_startOver->setEnabled(!m_pending);
    m_field->setEnabled(m_ready);
    m_field->setPlaceholderText(placeholder(m_ready));
    m_send->setEnabled(canSend());
    m_send->update();
}

void AskComposer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Kivo::canvas);
    painter.fillRect(QRect(0, 0, width(), 1), Kivo::hairline);
}

} // namespace kivo
