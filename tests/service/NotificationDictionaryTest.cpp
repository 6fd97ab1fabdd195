// GeneralTool::convertNotificationToDictionary on notifications made by hand, without a
// transfer (tests/service/ServiceAnswerTest.cpp judges real ones).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/NotificationCenter.h"
#include "service/ConnectionHandler.h"
#include "support/LogCapture.h"
#include "util/GeneralTool.h"
#include "service/GeneralToolNotification.h"

namespace {

// A notification whose userInfo holds no received data converts to a false result and logs exactly
// one warning line.
TEST(ResponseDictionary, MissingBytesGiveNullWithAWarning) {
    testsupport::LogCapture log;
    const platform::Notification withoutData{
        QString(ConnectionHandler::kFinishLoading), nullptr, {}};
    EXPECT_FALSE(GeneralTool::convertNotificationToDictionary(withoutData));
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"WARNING: The data is nil, no action is needed!"});
}

TEST(ResponseDictionary, ErrorAnswerWithoutNumericErrtypeIsStillNull) {
    // An error answer whose errtype is absent or is given as text still converts to a false
    // result.
    for (const char* body : {R"({"result":"err"})", R"({"result":"err","errtype":"3"})"}) {
        // A new capture in each pass, so the count covers only that body's conversion.
        testsupport::LogCapture log;
        const platform::Notification n{QString(ConnectionHandler::kFinishLoading),
                                       nullptr,
                                       {{ConnectionHandler::kReceivedData, QByteArray(body)}}};
        EXPECT_FALSE(GeneralTool::convertNotificationToDictionary(n)) << body;
        EXPECT_EQ(log.lines().size(), 2u) << body;
    }
}

}  // namespace
