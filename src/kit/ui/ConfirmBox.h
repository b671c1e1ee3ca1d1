#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

namespace kivo {

// The approval checkbox of a review, with a label that wraps onto as many lines as it
// needs; a click on the box or its label toggles it unless it is disabled.
class ConfirmBox : public QWidget
{
    Q_OBJECT

public:
    explicit ConfirmBox(const QString &label, QWidget *parent = nullptr);

    bool isChecked() const;
    void setChecked(bool on);
    void setLabel(const QString &label);
    // Disabled (QWidget::setEnabled) it ignores clicks and the box is drawn dimmed.

    QCheckBox *checkBox() const { return m_box; }
    QLabel *labelView() const { return m_label; }

Q_SIGNALS:
    void toggled(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCheckBox *m_box;
    QLabel *m_label;
};

} // namespace kivo
