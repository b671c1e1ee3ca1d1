#include "platform/UrlOpener.h"

#include <QDebug>

namespace kivo {

namespace {

class NoUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &) override
    {
        qWarning("Kivo Ads: no browser opener installed; address not opened");
        return false;
    }
};

UrlOpener *installedOpener = nullptr;

} // namespace

UrlOpener::~UrlOpener() = default;

UrlOpener &UrlOpener::standard()
{
    static NoUrlOpener none;
    return installedOpener ? *installedOpener : none;
}

void UrlOpener::setStandard(UrlOpener *opener)
{
    installedOpener = opener;
}

} // namespace kivo
