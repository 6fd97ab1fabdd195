/*
 * Checks that WeakDelegate returns the pointer it was given for a plain object, and null when
 * given null or nothing. It also checks that a delegate which is also a QObject reads as null in
 * the original and in every copy once that object is destroyed.
 */
#include <gtest/gtest.h>

#include <QObject>

#include <memory>

#include "platform/WeakDelegate.h"

namespace {

using platform::WeakDelegate;

class Listener {
public:
    virtual ~Listener() = default;
    virtual void heard() = 0;
};

class PlainListener : public Listener {
public:
    void heard() override {}
};

// QObject is not the first base, so the listener and the object sit at different addresses.
class ObjectListener : public Listener, public QObject {
public:
    void heard() override {}
};

TEST(WeakDelegate, GivesBackThePlainDelegateOrNothing) {
    PlainListener plain;
    EXPECT_EQ(WeakDelegate<Listener>(&plain).get(), &plain);
    EXPECT_EQ(WeakDelegate<Listener>(nullptr).get(), nullptr);
    EXPECT_EQ(WeakDelegate<Listener>().get(), nullptr);
}

TEST(WeakDelegate, ADelegateThatIsAQObjectReadsAsNullOnceDestroyed) {
    auto listener = std::make_unique<ObjectListener>();
    // The weak pointer is built from a Listener pointer, so it must find the QObject part at its
    // different address. The copy is taken before destruction, so copies must share the tracking.
    const WeakDelegate<Listener> weak(listener.get());
    const WeakDelegate<Listener> copy = weak;
    EXPECT_EQ(weak.get(), listener.get());
    listener.reset();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
}

}  // namespace
