#pragma once

#include "platform/UrlOpener.h"

#include <QList>

namespace kivo::test {

// Keeps every address it is asked to open, and answers as told.
class RecordingUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return answer;
    }

    QList<QUrl> opened;
    bool answer = true;
};

} // namespace kivo::test
