#pragma once

#include "kit/ui/SectionBox.h"

#include <QPointer>

class QPushButton;

namespace kivo {

class AdChangesStore;

// The Ads screen's box of changes made through the app (by the owner or the AI
// assistant), with the undo the store keeps per entry under each row.
class ChangeLogView : public SectionBox
{
public:
    explicit ChangeLogView(AdChangesStore *store, QWidget *parent = nullptr);

    // The Undo button of the entry with this key; null when the row offers none.
    QPushButton *undoButton(const QString &key) const;
    int dividerCount() const;

private:
    void rebuild();
    QWidget *row(int index);

    QPointer<AdChangesStore> m_store;
    QWidget *m_rows = nullptr;
};

} // namespace kivo
