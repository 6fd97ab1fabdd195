/*
 * Keeps observations as shared pointers in registration order. A post first copies the matching
 * ones, then calls each one that is not flagged removed. removeWhere erases an observation and
 * sets that flag, so a delivery already holding it skips it. An observation added during a
 * delivery is not in the copy, so it first hears the next post. Every removal path goes through
 * removeWhere.
 */
#include "platform/NotificationCenter.h"

#include <utility>

namespace platform {

struct NotificationCenter::Observation {
    const void* owner;
    QString name;
    const void* object;
    Observer observer;
    // Set when the observation is removed, so that a delivery already under way skips it.
    bool removed = false;
};

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* owner, const QString& name, const void* object,
                                     Observer observer) {
    // An empty function is never stored, so delivery never calls an empty std::function.
    if (!observer) return;
    observations_.push_back(
        std::make_shared<Observation>(Observation{owner, name, object, std::move(observer)}));
}

void NotificationCenter::removeObserver(const void* owner) {
    removeWhere([owner](const Observation& o) { return o.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, const QString& name,
                                        const void* object) {
    removeWhere([&](const Observation& o) {
        // An empty name and a null object act as wildcards here, so removeObserver(owner, {},
        // nullptr) ends all of owner's observations.
        return o.owner == owner && (name.isEmpty() || o.name == name) &&
               (object == nullptr || o.object == object);
    });
}

void NotificationCenter::removeObserversOfObject(const void* object) {
    // A null object would otherwise match, and end, every observation that listens to any sender.
    if (object == nullptr) return;
    removeWhere([object](const Observation& o) { return o.object == object; });
}

void NotificationCenter::postNotification(const QString& name, const void* object,
                                          const QVariantMap& userInfo) {
    postNotification(Notification{name, object, userInfo});
}

void NotificationCenter::postNotification(const Notification& notification) {
    // Deliver to the observations present now; holding them by shared pointer keeps each one
    // (and its function) alive even when an observer removes it while it runs.
    std::vector<std::shared_ptr<Observation>> receivers;
    for (const auto& o : observations_) {
        if ((o->name.isEmpty() || o->name == notification.name) &&
            (o->object == nullptr || o->object == notification.object)) {
            receivers.push_back(o);
        }
    }
    for (const auto& o : receivers) {
        // Checked at each call, because an earlier observer in this same loop may have removed it.
        if (!o->removed) o->observer(notification);
    }
}

void NotificationCenter::removeWhere(const std::function<bool(const Observation&)>& matches) {
    std::erase_if(observations_, [&](const std::shared_ptr<Observation>& o) {
        if (!matches(*o)) return false;
        // The flag is set before erasing, while a receivers copy in a running delivery may still
        // hold the pointer.
        o->removed = true;
        return true;
    });
}

}  // namespace platform
