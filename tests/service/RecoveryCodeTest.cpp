// The recovery code: the device id, shown in groups and read back as people type it.

#include <gtest/gtest.h>

#include "service/RecoveryCode.h"

namespace {

const QString kId = QStringLiteral("09cc5a7e-48de-4dd0-bc71-afefa9f11c34");

TEST(RecoveryCodeTest, ShowsGroupsAndReadsBackWhatPeopleType) {
    EXPECT_EQ(RecoveryCode::grouped(kId),
              QStringLiteral("09CC 5A7E 48DE 4DD0 BC71 AFEF A9F1 1C34"));
    const QString typed[] = {
        kId,
        RecoveryCode::grouped(kId),
        QStringLiteral("09CC5A7E48DE4DD0BC71AFEFA9F11C34"),
        QStringLiteral("  09cc 5a7e-48de\n4dd0 bc71 afef a9f1 1c34 "),
    };
    for (const QString& text : typed) {
        EXPECT_EQ(RecoveryCode::parse(text), kId) << text.toStdString();
    }
    const QString refused[] = {
        QString(),
        QStringLiteral("09cc5a7e-48de-4dd0-bc71-afefa9f11c3"),    // a digit short
        QStringLiteral("09cc5a7e-48de-4dd0-bc71-afefa9f11c345"),  // a digit more
        QStringLiteral("09cc5a7e-48de-4dd0-bc71-afefa9f11c3g"),   // not hexadecimal
        QStringLiteral("09cc5a7e&sn=48de4dd0bc71afefa9f11c34"),   // query syntax
        QStringLiteral("０９cc5a7e48de4dd0bc71afefa9f11c34"),     // full-width digits
    };
    for (const QString& text : refused) {
        EXPECT_EQ(RecoveryCode::parse(text), std::nullopt) << text.toStdString();
    }
}

}  // namespace
