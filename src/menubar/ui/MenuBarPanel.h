#pragma once

#include <QWidget>

namespace kivo {

// The floating panel of the menu-bar item: a frameless tool window on top of the others,
// rounded on the canvas colour with a faint edge, as large as its content. It takes the
// keyboard while shown (Escape cancels) but is not the application becoming active: it
// carries `passiveWindowProperty`, and whatever watches for activation passes over it.
class MenuBarPanel : public QWidget
{
    Q_OBJECT

public:
    // A Boolean property on the panel and on its menus; true means "not an activation".
    static constexpr const char *passiveWindowProperty = "kivoPassiveWindow";
    // True for a window the user does not activate the application through.
    static bool isPassive(const QObject *window);

    explicit MenuBarPanel(QWidget *parent = nullptr);

    void setContent(QWidget *content);

Q_SIGNALS:
    // Escape.
    void cancelled();
    // The panel stopped being the active window, not for one of its own menus.
    void focusLost();
    // The content's size changed the panel's.
    void resized();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

} // namespace kivo
