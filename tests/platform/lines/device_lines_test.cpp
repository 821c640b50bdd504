/*
 * Drives DeviceLines, a set of phone lines fixed at construction, through the calls of a telephony
 * program. Start gives an application handle, which negotiation, capabilities and opening take;
 * OpenLine gives a line handle for status and closing; Shutdown ends the application together with
 * its lines. The calls answer true or false and put their results into reference parameters.
 */
#include "platform/lines/device_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kovra {
namespace {

class DeviceLinesTest : public ::testing::Test {
 protected:
  // Devices are numbered from 0 in this order: 1 is the cellular line and 2 is the first number
  // out of range.
  DeviceLinesTest() : lines_({{u"Modem Line", true, true}, {u"Cellular Line", true, true}}) {}

  // Each call starts one more application with a handle of its own, so a test can have several at
  // once.
  LineApplication StartApplication() {
    std::uint32_t version = kLineApiVersion2_0;
    LineStartOptions options{};
    options.totalSize = sizeof options;
    options.options = kLineStartUseEvent;
    LineApplication application = 0;
    std::uint32_t count = 0;
    EXPECT_TRUE(lines_.Start(u"test", version, options, application, count));
    EXPECT_EQ(count, 2u);
    return application;
  }

  // Asks for owner rights too, which are refused without a media mode, so one is passed.
  // EXPECT_TRUE does not stop the test: after a refusal the caller goes on with the handle as it
  // is.
  LineHandle Open(LineApplication application, std::uint32_t device) {
    LineHandle line = 0;
    EXPECT_TRUE(lines_.OpenLine(application, device, kLineApiVersion2_0, kLineExtensionVersion1_0,
                                kLinePrivilegeMonitor | kLinePrivilegeOwner,
                                kLineMediaInteractiveVoice, line));
    return line;
  }

  DeviceLines lines_;
};

TEST_F(DeviceLinesTest, NegotiatesTheHighestVersionBothKnow) {
  LineApplication application = StartApplication();
  struct Case {
    std::uint32_t low, high;
    bool agrees;
    std::uint32_t version;
  };
  // The highest version inside the offered range wins: 1.3 to 2.0 gives 2.0 although 2.2 is known.
  // A range above or below the known versions, or one with its ends swapped, gives no agreement.
  const Case apiCases[] = {
      {kLineApiVersion1_3, kLineApiVersion2_2, true, kLineApiVersion2_2},
      {kLineApiVersion1_3, kLineApiVersion2_0, true, kLineApiVersion2_0},
      {0x00030000, 0x00040000, false, 0},
      {0x00010000, 0x00010002, false, 0},
      {kLineApiVersion2_2, kLineApiVersion1_3, false, 0},
  };
  for (const Case& c : apiCases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.low << "-" << c.high);
    std::uint32_t version = 0;
    EXPECT_EQ(lines_.NegotiateApiVersion(application, 1, c.low, c.high, version), c.agrees);
    if (c.agrees) {
      EXPECT_EQ(version, c.version);
    }
  }
  std::uint32_t version = 0;
  EXPECT_FALSE(
      lines_.NegotiateApiVersion(application, 2, kLineApiVersion1_3, kLineApiVersion2_2, version))
      << "device 2 does not exist";
  EXPECT_TRUE(lines_.NegotiateExtensionVersion(application, 1, kLineApiVersion2_2,
                                               kLineExtensionVersion1_0, 0x00020000, version));
  // The offer went up to 0x00020000, so the answer is the highest known version, not the highest
  // offered.
  EXPECT_EQ(version, kLineExtensionVersion1_1);
}

TEST_F(DeviceLinesTest, CapabilitiesGiveTheLineNameByOffsetAndSize) {
  LineApplication application = StartApplication();
  LineDeviceCapabilities capabilities{};
  capabilities.totalSize = sizeof capabilities;
  ASSERT_TRUE(lines_.GetDeviceCapabilities(application, 1, kLineApiVersion2_0,
                                           kLineExtensionVersion1_0, capabilities));
  // The size is in bytes and counts the terminator: 13 characters and a zero make 28. Below, 28 /
  // 2 - 1 gives the 13 back.
  ASSERT_EQ(capabilities.lineNameSize, sizeof(u"Cellular Line"));
  std::u16string name(capabilities.lineNameSize / 2 - 1, u'\0');
  // The offset counts bytes from the start of the structure, hence the cast before adding it.
  std::memcpy(name.data(),
              reinterpret_cast<const std::byte*>(&capabilities) + capabilities.lineNameOffset,
              name.size() * 2);
  EXPECT_EQ(name, u"Cellular Line");
  EXPECT_EQ(capabilities.usedSize, capabilities.lineNameOffset + capabilities.lineNameSize);

  // One byte less than the structure is already refused.
  capabilities.totalSize = sizeof capabilities - 1;
  EXPECT_FALSE(lines_.GetDeviceCapabilities(application, 1, kLineApiVersion2_0,
                                            kLineExtensionVersion1_0, capabilities));
}

TEST_F(DeviceLinesTest, StatusCountsTheOpensAndShutdownClosesWhatIsLeft) {
  LineApplication first = StartApplication();
  LineApplication second = StartApplication();
  LineHandle a = Open(first, 1);
  Open(second, 1);
  LineDeviceStatus status{};
  status.totalSize = sizeof status;
  ASSERT_TRUE(lines_.GetLineDeviceStatus(a, status));
  // Both applications opened device 1, so the count belongs to the device and not to the handle
  // asked about.
  EXPECT_EQ(status.openCount, 2u);
  EXPECT_EQ(status.openMediaModes, kLineMediaInteractiveVoice);

  // The second application never closed its line; its shutdown does, and the line of the first
  // stays open.
  EXPECT_TRUE(lines_.Shutdown(second));
  EXPECT_EQ(lines_.OpenLineCount(), 1u);
  EXPECT_TRUE(lines_.CloseLine(a));
  EXPECT_FALSE(lines_.CloseLine(a)) << "a line closes once";
  EXPECT_FALSE(lines_.GetLineDeviceStatus(a, status));
  EXPECT_TRUE(lines_.Shutdown(first));
  EXPECT_FALSE(lines_.Shutdown(first));
}

TEST_F(DeviceLinesTest, RefusesAnOwnerWithoutMediaModesAndAnApplicationNotStarted) {
  LineApplication application = StartApplication();
  LineHandle line = 0;
  // An owner must name the media it takes, so 0 is refused here; a monitor may pass 0, as the last
  // call shows.
  EXPECT_FALSE(lines_.OpenLine(application, 1, kLineApiVersion2_0, kLineExtensionVersion1_0,
                               kLinePrivilegeOwner, 0, line));
  EXPECT_FALSE(lines_.OpenLine(application + 100, 1, kLineApiVersion2_0, kLineExtensionVersion1_0,
                               kLinePrivilegeMonitor, 0, line));
  EXPECT_TRUE(lines_.OpenLine(application, 1, kLineApiVersion2_0, kLineExtensionVersion1_0,
                              kLinePrivilegeMonitor, 0, line));
}

}  // namespace
}  // namespace kovra
