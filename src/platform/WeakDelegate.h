#pragma once

#include <QObject>
#include <QPointer>

namespace platform {

// A delegate that is not owned and may be a QObject. A delegate that is a QObject reads as
// null once that object is destroyed, so an answer that comes late never reaches a deleted
// object; any other delegate is the caller's to keep alive, as before.
template <typename Delegate>
class WeakDelegate {
public:
    WeakDelegate() = default;
    explicit WeakDelegate(Delegate* delegate)
        : delegate_(delegate),
          object_(dynamic_cast<QObject*>(delegate)),
          isQObject_(!object_.isNull()) {}

    // The delegate, or nullptr when there is none or its QObject has gone.
    Delegate* get() const { return isQObject_ && object_.isNull() ? nullptr : delegate_; }

private:
    Delegate* delegate_ = nullptr;
    QPointer<QObject> object_;  // set when the delegate is a QObject
    bool isQObject_ = false;
};

}  // namespace platform
