/*
 * Checks that NotificationCenter calls each observer whose name and sender filters match a post,
 * in registration order, and passes on the sender and the payload. Either filter may be left open.
 * The tests also fix what happens when observers are added or removed during a delivery, and how
 * each way of removing registrations selects them.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "platform/NotificationCenter.h"

namespace {

using platform::Notification;
using platform::NotificationCenter;

const QString kName = QStringLiteral("Changed");
const QString kOther = QStringLiteral("Other");

// Observers record what they hear as "<observer>:<name>" in one shared list.
class NotificationCenterTest : public testing::Test {
protected:
    void listen(const char* who, const QString& name, const void* sender) {
        // The pointer who is registered as the observer, and the lambda keeps it to label each
        // delivery in heard.
        center.addObserver(who, name, sender, [this, who](const Notification& n) {
            heard << QString::fromLatin1(who) + u':' + n.name;
        });
    }

    NotificationCenter center;
    QStringList heard;
    // Only the addresses of senderA and senderB are used as senders; their equal values do not
    // matter, since the two members have distinct addresses.
    const int senderA = 0;
    const int senderB = 0;
};

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderWithObjectAndPayload) {
    const void* gotObject = nullptr;
    QVariantMap gotPayload;
    listen("first", kName, nullptr);
    center.addObserver(this, kName, nullptr, [&](const Notification& n) {
        gotObject = n.object;
        gotPayload = n.userInfo;
        heard << QStringLiteral("second:") + n.name;
    });
    listen("third", kName, nullptr);

    center.postNotification(kName, &senderA, {{QStringLiteral("key"), 42}});

    EXPECT_EQ(heard, QStringList({"first:Changed", "second:Changed", "third:Changed"}));
    EXPECT_EQ(gotObject, &senderA);
    EXPECT_EQ(gotPayload.value(QStringLiteral("key")).toInt(), 42);
}

TEST_F(NotificationCenterTest, SenderAndNameFiltersDecideWhoHears) {
    listen("onlyA", kName, &senderA);
    listen("anySender", kName, nullptr);
    listen("anyName", QString(), &senderA);

    // The post from senderB reaches only anySender. The post without a sender also reaches only
    // anySender, since a filter on senderA does not match a null sender. kOther from senderA
    // reaches anyName, and kName from senderA reaches all three in registration order.
    center.postNotification(kName, &senderB);
    center.postNotification(kName, nullptr);
    center.postNotification(kOther, &senderA);
    center.postNotification(kName, &senderA);

    EXPECT_EQ(heard, QStringList({"anySender:Changed", "anySender:Changed", "anyName:Other",
                                  "onlyA:Changed", "anySender:Changed", "anyName:Changed"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringDeliveryIsNotCalledAnyMore) {
    center.addObserver(this, kName, nullptr, [this](const Notification&) {
        heard << QStringLiteral("remover");
        // The victim was registered after the remover, so removing it here keeps it from being
        // called in this same post.
        center.removeObserver("victim");
        center.removeObserver(this);  // itself, while it runs
    });
    listen("victim", kName, nullptr);
    listen("bystander", kName, nullptr);

    center.postNotification(kName, &senderA);
    center.postNotification(kName, &senderA);

    EXPECT_EQ(heard, QStringList({"remover", "bystander:Changed", "bystander:Changed"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringDeliveryHearsTheNextPost) {
    bool added = false;
    center.addObserver(this, kName, nullptr, [&](const Notification&) {
        // The flag keeps each later post from registering yet another late observer.
        if (!added) listen("late", kName, nullptr);
        added = true;
    });

    center.postNotification(kName, &senderA);
    // The observer added during the first post is not called by that post.
    EXPECT_TRUE(heard.isEmpty());
    center.postNotification(kName, &senderA);
    EXPECT_EQ(heard, QStringList({"late:Changed"}));
}

TEST_F(NotificationCenterTest, RemovalBySelection) {
    listen("owner", kName, &senderA);
    listen("owner", kOther, &senderA);
    listen("owner", kName, &senderB);
    listen("keeper", kName, &senderA);

    // Removes only the registration that matches observer, name and sender together; owner's other
    // two registrations stay.
    center.removeObserver("owner", kName, &senderA);
    center.postNotification(kName, &senderA);
    center.postNotification(kOther, &senderA);
    center.postNotification(kName, &senderB);
    EXPECT_EQ(heard, QStringList({"keeper:Changed", "owner:Other", "owner:Changed"}));

    heard.clear();
    center.removeObserver("owner");
    center.postNotification(kOther, &senderA);
    center.postNotification(kName, &senderB);
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(NotificationCenterTest, ForgettingASenderEndsOnlyTheObservationsOfThatSender) {
    listen("forA", kName, &senderA);
    listen("forB", kName, &senderB);
    listen("forAny", kName, nullptr);

    // Registrations without a sender filter are not removed, so forAny still hears senderA's post.
    center.removeObserversOfObject(&senderA);
    center.postNotification(kName, &senderA);
    center.postNotification(kName, &senderB);

    EXPECT_EQ(heard, QStringList({"forAny:Changed", "forB:Changed", "forAny:Changed"}));
}

}  // namespace
