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

UrlOpener *installed = nullptr;

} // namespace

UrlOpener::~UrlOpener() = default;

UrlOpener &UrlOpener::standard()
{
    static NoUrlOpener none;
    return installed ? *installed : none;
}

void UrlOpener::setStandard(UrlOpener *opener)
{
    installed = opener;
}

} // namespace kivo
