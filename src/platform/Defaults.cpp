#include "platform/Defaults.h"

#include "platform/JsonFileDefaults.h"

namespace kivo {

namespace {
Defaults *installed = nullptr;
} // namespace

Defaults::~Defaults() = default;

Defaults &Defaults::standard()
{
    if (installed)
        return *installed;
    static JsonFileDefaults file(JsonFileDefaults::standardPath());
    return file;
}

void Defaults::setStandard(Defaults *defaults)
{
    installed = defaults;
}

} // namespace kivo
