#include "app/window/failure_handler.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fake_services.h"
#include "platform/error.h"
#include "support/window_cases.h"

namespace tramkel::window {
namespace {

using test::FakeServices;

TEST(FailureHandlerTest, ShowsAnEscapingFailureInTheErrorBoxWithTheFullStopRule) {
    for (const tramkel::test::FullStopCase& c : tramkel::test::kFullStopCases) {
        SCOPED_TRACE(c.message);
        FakeServices services;
        runHandler(services, [&] { throw Error(c.message); });
        EXPECT_EQ(services.calls, (std::vector<FakeServices::Call>{{"error", "tramkel", c.shown}}));
    }
}

TEST(FailureHandlerTest, CatchesEveryKindOfException) {
    FakeServices services;
    runHandler(services, [] { throw std::out_of_range("Index außerhalb"); });
    runHandler(services, [] { throw 42; });
    EXPECT_EQ(services.calls, (std::vector<FakeServices::Call>{
                                  {"error", "tramkel", "Index außerhalb."},
                                  {"error", "tramkel", tramkel::test::kUnknownFailure}}));
}

TEST(FailureHandlerTest, AHandlerThatSucceedsShowsNothing) {
    FakeServices services;
    bool ran = false;
    runHandler(services, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(services.calls.empty());
}

}  // namespace
}  // namespace tramkel::window
