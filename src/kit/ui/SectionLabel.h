#pragma once

#include <QLabel>

namespace kivo {

// A small caption above or beside a part of a screen.
class SectionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit SectionLabel(const QString &text, QWidget *parent = nullptr);
};

} // namespace kivo
