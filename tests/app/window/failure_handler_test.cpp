#include "app/window/failure_handler.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fake_services.h"
#include "platform/error.h"

namespace tramkel::window {
namespace {

using test::FakeServices;

TEST(FailureHandlerTest, ShowsAnEscapingFailureInTheErrorBoxWithTheFullStopRule) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // "." sorts after "!" and ")" and before letters, digits and "?".
    const Case cases[] = {
        {"Datei fehlt", "Datei fehlt."},
        {"Zugriff verweigert.", "Zugriff verweigert."},
        {"'abc' ist kein gültiger Gleitkommawert", "'abc' ist kein gültiger Gleitkommawert."},
        {"Fehler 5", "Fehler 5."},
        {"Wirklich?", "Wirklich?."},
        {"Halt!", "Halt!"},
        {"(intern)", "(intern)"},
    };
    for (const Case& c : cases) {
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
    EXPECT_EQ(services.calls,
              (std::vector<FakeServices::Call>{{"error", "tramkel", "Index außerhalb."},
                                               {"error", "tramkel", "Unbekannter Fehler."}}));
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
