#pragma once

#include <QPointer>
#include <QScrollArea>

namespace kivo {

// The body of a sheet: as tall as its content where the screen has the room for it, and
// scrolling inside the sheet where it has not. The wheel, Page Up and Page Down, Home and
// End scroll it from anywhere in the sheet that does not take those keys itself, and a
// control inside that takes the focus is brought into view.
class SheetScroll : public QScrollArea
{
public:
    explicit SheetScroll(QWidget *content, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool scrollByKey(int key);

    QPointer<QWidget> m_sheet;
};

} // namespace kivo
