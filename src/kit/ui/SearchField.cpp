/*
 * Wraps a frameless line edit in a styled frame with a symbol and a clear button. The line edit
 * holds the text, and its textChanged signal is the one path for typing, clearing and setText: it
 * updates the clear button and is then passed on.
 */
#include "kit/ui/SearchField.h"

#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

SearchField::SearchField(const QString &prompt, QWidget *parent) : QFrame(parent), m_edit(new QLineEdit(this))
{
    Theme::setSurface(this, Theme::Surface::field);
    auto *glass = new SymbolView(u"magnifyingglass"_s, 11, SymbolWeight::regular, this);
    Theme::setTextColor(glass, ColorToken::textTertiary);

    m_edit->setProperty("kivoSurface", u"bare"_s);
    m_edit->setFrame(false);
    m_edit->setFont(Kivo::Fonts::caption());
    m_edit->setPlaceholderText(prompt);
    // The placeholder is gone once there is text, so the prompt is also given as the accessible
    // name.
    m_edit->setAccessibleName(prompt);

    auto *clear = new RowButton(this);
    clear->addSymbol(u"xmark.circle.fill"_s, 11, SymbolWeight::regular, ColorToken::textTertiary);
    clear->setAccessibleName(localizedText(u"Clear search"_s));
    // Reached by Tab; a click leaves the focus in the field.
    clear->setFocusPolicy(Qt::TabFocus);
    // Matches the empty field; textChanged does not fire until the text first changes.
    clear->setVisible(false);
    m_clear = clear;
    connect(clear, &QAbstractButton::clicked, this, [this] {
        // The button goes with the text: the focus it held goes back to the field.
        if (m_clear->hasFocus())
            m_edit->setFocus(Qt::OtherFocusReason);
        // This comes after the focus has moved, because clearing hides the button at once through
        // textChanged, and Qt would hand a hidden widget's focus to the next one in the tab order.
        m_edit->clear();
    });
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_clear->setVisible(!text.isEmpty());
        Q_EMIT textChanged(text);
    });

    // The frame's 1-point edge sits outside the padding.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    row->addWidget(glass);
    row->addWidget(m_edit, 1);
    row->addWidget(clear);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString SearchField::text() const
{
    return m_edit->text();
}

void SearchField::setText(const QString &text)
{
    // Setting an equal text would still move the cursor to the end and drop the undo history, so a
    // caller may echo textChanged back here without disturbing the typing.
    if (text != m_edit->text())
        m_edit->setText(text);
}

} // namespace kivo
