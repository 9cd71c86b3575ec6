// The update loop's view of a component: its bucket and its three hooks.
#pragma once

class UpdateManager;

// The bucket number (0-4) a component is filed in.
class IUpdateOrder {
public:
    virtual ~IUpdateOrder() = default;
    virtual int UpdateOrder() const = 0;
};

class IUpdatable : public IUpdateOrder {
public:
    ~IUpdatable() override;
    virtual void UpdateMe() = 0;
    virtual void FixedUpdateMe() = 0;
    virtual void LateUpdateMe() = 0;

private:
    friend class UpdateManager;
    // Places in the manager's lists that hold this component. Normally 0 when it is freed; if
    // not, its destructor scrubs them so the manager never calls a freed component.
    int updateRegistrations_ = 0;
};
