#include "kit/ui/JumpButton.h"

#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"

#include <QHBoxLayout>
#include <QKeySequence>

namespace kivo {

JumpButton::JumpButton(QWidget *parent) : RowButton(parent)
{
    setButtonStyle(ButtonStyle::quiet);
    setFont(Kivo::Fonts::caption());
    row()->setSpacing(6);
    addSymbol(QStringLiteral("magnifyingglass"), 10);
    addText(localizedText(QStringLiteral("Jump to")));
    addText(QKeySequence(Qt::CTRL | Qt::Key_K).toString(QKeySequence::NativeText), ColorToken::textTertiary);
    setToolTip(localizedText(QStringLiteral("Jump to a section, workspace or business (Ctrl+K)")));
    setAccessibleName(localizedText(QStringLiteral("Jump to")));
}

} // namespace kivo
