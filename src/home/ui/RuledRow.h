#pragma once

#include <QWidget>

namespace kivo {

// A row of a list with, when ruled, a 1-point hairline across its top edge.
class RuledRow : public QWidget
{
    Q_OBJECT

public:
    explicit RuledRow(bool ruled = true, QWidget *parent = nullptr);

    bool ruled() const { return m_ruled; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_ruled;
};

} // namespace kivo
