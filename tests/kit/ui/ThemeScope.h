#pragma once

#include "kit/ui/Theme.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace kivo::test {

// The client's theme for the length of one test, so that widget tests of other parts
// run on the plain application they expect.
class ThemeScope
{
public:
    ThemeScope()
        : m_style(QApplication::style()->name())
        , m_palette(QApplication::palette())
        , m_font(QApplication::font())
        , m_sheet(qApp->styleSheet())
    {
        applyTheme(*qApp);
    }

    ~ThemeScope()
    {
        qApp->setStyleSheet(m_sheet);
        QApplication::setStyle(QStyleFactory::create(m_style));
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
    }

    ThemeScope(const ThemeScope &) = delete;
    ThemeScope &operator=(const ThemeScope &) = delete;

private:
    QString m_style;
    QPalette m_palette;
    QFont m_font;
    QString m_sheet;
};

} // namespace kivo::test
