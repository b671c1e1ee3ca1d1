#pragma once

#include "alerts/ConnectionsScreenData.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kivo {

class ArrowLink;
class ConnectionCardRow;
class LeadBlock;

// One Connections snapshot on screen: the headline, a note when the platforms could not
// be read, the box of source rows and the links to the dashboard's connection pages.
class ConnectionsContent : public QWidget
{
    Q_OBJECT

public:
    explicit ConnectionsContent(QWidget *parent = nullptr);

    void setData(const ConnectionsScreenData &data);

    LeadBlock *lead() const { return m_lead; }
    QWidget *partialNote() const { return m_partial; }
    QList<ConnectionCardRow *> rows() const { return m_rows; }
    // The hairline under each row but the last.
    QList<QWidget *> separators() const { return m_separators; }
    ArrowLink *manageLink() const { return m_manage; }
    ArrowLink *addSourceLink() const { return m_addSource; }

Q_SIGNALS:
    void retryRequested();
    // An address on the service's web origin, for the default browser.
    void openRequested(const QUrl &url);

private:
    LeadBlock *m_lead;
    QWidget *m_partial;
    QWidget *m_box;
    QVBoxLayout *m_boxLayout;
    // The rows as last built, inside the box; swapped whole for a new snapshot.
    QWidget *m_cards = nullptr;
    std::optional<ConnectionsScreenData> m_shown;
    QList<ConnectionCardRow *> m_rows;
    QList<QWidget *> m_separators;
    ArrowLink *m_manage;
    ArrowLink *m_addSource;
};

} // namespace kivo
