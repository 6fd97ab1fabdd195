#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// One posted notification: its name, the object that posted it (the sender; may be null)
// and its payload.
struct Notification {
    QString name;
    const void* object = nullptr;
    QVariantMap userInfo;
};

// Named notifications delivered synchronously to the observers registered for them.
//
// An observation names the notification it wants (an empty name: every notification) and
// the sender it listens to (null: any sender); it never hears another sender's post. Each
// observation belongs to an owner pointer, so an object can end all of its observations at
// once. Observers run inside postNotification(), in registration order. An observer may add
// or remove observations while it runs: an observation removed during a delivery is not
// called for the rest of it, one added during a delivery first hears the next post.
//
// Used on the UI thread only.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification& notification)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // The process-wide centre the program's classes post to.
    static NotificationCenter& defaultCenter();

    // Calls observer for every notification called name (empty: any) posted by object
    // (null: any sender), until the observation is removed. owner identifies the
    // observation for removal and is never dereferenced.
    void addObserver(const void* owner, const QString& name, const void* object, Observer observer);

    // Ends every observation of owner.
    void removeObserver(const void* owner);

    // Ends the observations of owner that match name (empty: any name) and object (null:
    // any sender).
    void removeObserver(const void* owner, const QString& name, const void* object);

    // Ends every observation that listens to exactly this sender: called when a sender goes
    // away, so that a later sender at the same address never reaches them. Observations of
    // any sender are kept.
    void removeObserversOfObject(const void* object);

    void postNotification(const QString& name, const void* object,
                          const QVariantMap& userInfo = {});
    void postNotification(const Notification& notification);

private:
    struct Observation;
    void removeWhere(const std::function<bool(const Observation&)>& matches);

    std::vector<std::shared_ptr<Observation>> observations_;
};

}  // namespace platform
