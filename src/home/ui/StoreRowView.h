#pragma once

#include "home/StorefrontDisplay.h"
#include "home/ui/RuledRow.h"
#include "kit/DesignToken.h"

namespace kivo {

class RunsLabel;
class SymbolView;

// One row of the store watchdog card: the verdict symbol, then the row's name and its
// detail, read out as one element.
class StoreRowView : public RuledRow
{
    Q_OBJECT

public:
    StoreRowView(const StorefrontDisplay::Row &row, bool ruled, QWidget *parent = nullptr);

    void setRow(const StorefrontDisplay::Row &row);

    const StorefrontDisplay::Row &row() const { return m_row; }
    SymbolView *verdict() const { return m_verdict; }
    RunsLabel *text() const { return m_text; }

    // The verdict's symbol, colour and spoken label.
    struct Look
    {
        QString symbol;
        ColorToken color;
        QString label;
        bool operator==(const Look &) const = default;
    };
    static Look look(std::optional<bool> ok);

private:
    StorefrontDisplay::Row m_row;
    SymbolView *m_verdict;
    RunsLabel *m_text;
};

} // namespace kivo
