#pragma once

namespace kivo {

// The system's record that the application opens when the user logs in.
class LoginItem
{
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };

    virtual ~LoginItem();

    virtual Status status() const = 0;
    // Each gives false when the system refused; the reason is not kept.
    virtual bool registerItem() = 0;
    virtual bool unregisterItem() = 0;
};

} // namespace kivo
