// The zone the program names for its local times at start.
#include "main/local_zone.h"

#include <QByteArray>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tamvoria {
namespace {

std::optional<std::string> zoneSetting() {
    const char* zone = std::getenv("TZ");
    return zone ? std::optional<std::string>(zone) : std::nullopt;
}

void setZone(const std::optional<std::string>& zone) {
    if (zone)
        setenv("TZ", zone->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// The offsets from UTC of a few moments across a year, as the C library converts them now.
std::vector<int> offsets() {
    std::vector<int> out;
    for (qint64 day = 0; day < 365; day += 30)
        out.push_back(QDateTime::fromSecsSinceEpoch(1735689600 + day * 86400).offsetFromUtc());
    return out;
}

// Without TZ the system's zone file is named (the C library then reads it
// once rather than at every conversion) and converts as before; a zone the
// user gave, even an empty one (UTC), is kept.
TEST(LocalZone, TheSystemsZoneIsNamedAndAGivenOneKept) {
    const std::optional<std::string> before = zoneSetting();
    setZone(std::nullopt);
    const std::vector<int> systemOffsets = offsets();
    struct Case {
        const char* what;
        std::optional<std::string> given;
        std::optional<std::string> named;
    };
    const Case cases[] = {
        {"none given", std::nullopt, ":/etc/localtime"},
        {"a zone given", "Asia/Kuwait", "Asia/Kuwait"},
        {"an empty zone given", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setZone(c.given);
        nameTheSystemZone();
        EXPECT_EQ(zoneSetting(), c.named);
        if (!c.given)
            EXPECT_EQ(offsets(), systemOffsets);
    }
    setZone(before);
}

} // namespace
} // namespace tamvoria
