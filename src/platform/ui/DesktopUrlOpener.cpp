#include "platform/ui/DesktopUrlOpener.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

void showFailure(const QUrl &url)
{
    // Over the window the click came from; from the tray there is none.
    QWidget *over = QApplication::activeWindow();
    auto *notice = new QMessageBox(QMessageBox::Warning, localizedText(u"Kivo Ads"_s), DesktopUrlOpener::failureTitle(),
                                   QMessageBox::Ok, over);
    notice->setTextFormat(Qt::PlainText);
    notice->setInformativeText(
        localizedText(u"No web browser could be started. Open this address yourself: %@"_s, {url.toDisplayString()}));
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(over ? Qt::WindowModal : Qt::NonModal);
    notice->show();
}

} // namespace

QString DesktopUrlOpener::failureTitle()
{
    return localizedText(u"Couldn’t open the link"_s);
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    if (QDesktopServices::openUrl(url))
        return true;
    // Only the host: a page's query may carry more than a log should.
    qCWarning(logApp, "Kivo Ads: no browser took an address on %s", qUtf8Printable(url.host()));
    showFailure(url);
    return false;
}

} // namespace kivo
