/*
 * Builds a card from a finished change once and follows nothing afterwards; a click on Undo is
 * passed on as a signal, and the owner does the work.
 */
#include "changes/ui/ChangeResultView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

ChangeResultView::ChangeResultView(const AdChanges::Change &change, bool offersUndo, QWidget *parent)
    : ChangeCard(Kivo::surface2, std::nullopt, parent)
{
    auto *sentence = Theme::label(AdChanges::resultText(change), FontToken::caption, ColorToken::textPrimary);
    sentence->setWordWrap(true);
    lines()->addWidget(sentence);
    // Both conditions are needed. Otherwise no button is made and undoButton() stays null.
    if (change.status == u"succeeded"_s && offersUndo) {
        m_undo = new QPushButton(localizedText(u"Undo"_s));
        Theme::setButtonStyle(m_undo, inlineButtonStyle(false));
        connect(m_undo, &QPushButton::clicked, this, &ChangeResultView::undoRequested);
        lines()->addWidget(m_undo, 0, Qt::AlignLeft);
    }
}

} // namespace kivo
