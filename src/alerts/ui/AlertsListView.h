#pragma once

#include <QListView>

namespace kivo {

class AlertsListModel;

// The alerts as a Qt list: each row drawn by a delegate with its severity symbol, title,
// body (up to four lines), age, the unread mark and a chevron when opening it leads
// somewhere, a hairline between rows. Only the rows in sight are painted, and a changed
// alert costs its row alone. The list is as tall as its rows and leaves scrolling to the
// screen around it. A click, Return, Enter or Space on a row asks to open its alert.
class AlertsListView : public QListView
{
    Q_OBJECT

public:
    explicit AlertsListView(AlertsListModel *model, QWidget *parent = nullptr);

    AlertsListModel *alerts() const { return m_model; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void openRequested(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;

private:
    AlertsListModel *m_model;
};

} // namespace kivo
