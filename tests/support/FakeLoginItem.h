#pragma once

#include "platform/LoginItem.h"

namespace kivo::test {

// A login item whose status and answers are set by the test; it counts the calls.
class FakeLoginItem : public LoginItem
{
public:
    Status status() const override { return current; }
    bool registerItem() override
    {
        ++registerCalls;
        if (accepts)
            current = Status::enabled;
        return accepts;
    }
    bool unregisterItem() override
    {
        ++unregisterCalls;
        if (accepts)
            current = Status::notRegistered;
        return accepts;
    }

    Status current = Status::notRegistered;
    bool accepts = true;
    int registerCalls = 0;
    int unregisterCalls = 0;
};

} // namespace kivo::test
