#pragma once

#include "kit/DesignToken.h"
#include "kit/ui/RowButton.h"

namespace kivo {

// The small "?" (or "i") beside a caption that explains it. Its text shows on a hover,
// and also when the keyboard reaches it or presses it; screen readers hear `label`
// with the text as its description.
class HelpMark : public RowButton
{
    Q_OBJECT

public:
    HelpMark(const QString &symbol, int pointSize, ColorToken color, const QString &help, const QString &label,
             QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void showHelp();

    // Reached by Tab: the text shows once the key is let go (letting go of a key hides a
    // tooltip shown before).
    bool m_tabbedIn = false;
};

} // namespace kivo
