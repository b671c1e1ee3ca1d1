/*
 * Assembles a quiet row button from a magnifier, a caption and a dimmer shortcut hint, all in the
 * constructor.
 */
#include "kit/ui/JumpButton.h"

#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"

#include <QHBoxLayout>
#include <QKeySequence>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

JumpButton::JumpButton(QWidget *parent) : RowButton(parent)
{
    setButtonStyle(ButtonStyle::quiet);
    setFont(Kivo::Fonts::caption());
    row()->setSpacing(6);
    addSymbol(u"magnifyingglass"_s, 10);
    addText(localizedText(u"Jump to"_s));
    // The hint is formatted from the key sequence in the platform's own notation; the tooltip
    // spells its shortcut out separately.
    addText(QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText), ColorToken::textTertiary);
    setToolTip(localizedText(u"Jump to a section, workspace or business (Ctrl+K)"_s));
    setAccessibleName(localizedText(u"Jump to"_s));
}

} // namespace kivo
